// Text from the page becomes a group through import_from_text or
// update_group_from_text; whatever the text and the group name, the command
// succeeds unless the name holds a control character, and the store on disk
// loads back exactly the group it replied with.
// The first byte picks the command, the first line of the rest names the group.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <string_view>

#include "commands/hosts/app_state.hpp"
#include "commands/hosts/group_activation.hpp"
#include "commands/hosts/group_commands.hpp"
#include "commands/hosts/group_text_commands.hpp"
#include "commands/hosts/startup_load.hpp"
#include "parser/hosts_parser.hpp"
#include "platform/utf8.hpp"
#include "storage/group_store.hpp"

namespace {

using namespace pelko;

// The folder the store lives in for the whole run, emptied before each input.
class ScratchFolder {
 public:
  ScratchFolder() {
    std::random_device random;
    path_ = std::filesystem::temp_directory_path() / ("pelko-fuzz-" + std::to_string(random()));
    std::filesystem::create_directories(path_);
  }
  ~ScratchFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  storage::AppPaths fresh_paths() const {
    const storage::AppPaths paths{path_, (path_ / "hosts").string()};
    std::filesystem::remove_all(paths.data_dir());
    std::filesystem::remove(paths.data_dir().parent_path() / "config.json");
    return paths;
  }

 private:
  std::filesystem::path path_;
};

void require(bool condition) {
  if (!condition) std::abort();
}

bool same_entries(const std::vector<model::HostEntry>& a, const std::vector<model::HostEntry>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i].ip() != b[i].ip() || a[i].hostname() != b[i].hostname() || a[i].comment() != b[i].comment() ||
        a[i].enabled != b[i].enabled) {
      return false;
    }
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const bool update = (data[0] & 1) != 0;
  const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
  // The page's arguments arrive as JSON strings, which are always UTF-8.
  if (!platform::is_valid_utf8(text)) return 0;
  const std::string name = text.substr(0, text.find('\n'));

  static const ScratchFolder folder;
  const storage::AppPaths paths = folder.fresh_paths();
  commands::hosts::AppState state(paths, model::AppConfig::defaults(paths.system_hosts_path));
  // Loaded as at start (the store is refused writes until then), then without the group the
  // load made: a store with no group.
  const auto seeded = commands::hosts::read_hosts_file(state);
  require(seeded && seeded->size() == 1 && commands::hosts::delete_group(state, (*seeded)[0].id));

  model::HostsResult<model::HostGroup> group;
  if (update) {
    group = commands::hosts::add_group(state, name);
    if (group) group = commands::hosts::update_group_from_text(state, group->id, text);
  } else {
    group = commands::hosts::import_from_text(state, text, name);
  }
  // A name with a line break or another control character would break the
  // hosts file's header line: it is refused and nothing is stored.
  const bool holds_control = std::ranges::any_of(name, [](char c) { return c >= 0 && c < 0x20 && c != '\t'; });
  if (!group) {
    const auto stored = storage::load_groups(paths);
    require(group.error().kind() == model::HostsError::Kind::InvalidInput && stored && *stored && (*stored)->empty());
    return 0;
  }
  require(!holds_control);
  require(group->name == name);

  const auto stored = storage::load_groups(paths);
  require(stored && *stored && (*stored)->size() == 1);
  const model::HostGroup& loaded = (**stored)[0];
  require(loaded.id == group->id && loaded.name == name && loaded.updated_at == group->updated_at);
  require(same_entries(loaded.entries, group->entries));

  const auto exported = commands::hosts::export_group(state, group->id);
  require(exported && *exported == parser::render_entries(loaded.entries));
  return 0;
}
