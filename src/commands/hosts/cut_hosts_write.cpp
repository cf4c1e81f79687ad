#include "commands/hosts/cut_hosts_write.hpp"

#include "commands/hosts/hosts_write.hpp"
#include "parser/hosts_parser.hpp"
#include "platform/files.hpp"
#include "storage/hosts_file.hpp"

namespace pelko::commands::hosts {
namespace {

bool holds_a_state_of_the_write(const CutHostsWrite& cut) {
  // Without the kept text nothing tells the write from an edit; such a record is finished from the store.
  if (!cut.kept) return true;
  if (!cut.file) return !cut.record.from;  // neither kind of write removes a file
  if (cut.record.from && storage::content_digest(*cut.file) == *cut.record.from) return true;
  return cut.kept->starts_with(*cut.file);
}

}  // namespace

std::optional<CutHostsWrite> own_cut_hosts_write(const storage::AppPaths& paths,
                                                 const std::optional<storage::HostsWriteRecord>& record) {
  if (!record || !record->pending) return std::nullopt;
  CutHostsWrite cut{*record, std::nullopt, storage::kept_hosts_write_text(paths, *record)};
  if (platform::path_exists(record->path)) {
    auto bytes = platform::read_file(record->path);
    if (!bytes) return std::nullopt;  // what it holds is unknown: left as it is
    cut.file = std::move(*bytes);
  }
  if (!holds_a_state_of_the_write(cut)) return std::nullopt;
  return cut;
}

void finish_cut_hosts_write(AppState& state, const CutHostsWrite& cut, const std::vector<model::HostGroup>& groups) {
  const std::string rendered = parser::render_hosts(groups);
  const bool store_as_before = cut.record.from && storage::content_digest(rendered) == *cut.record.from;
  const bool copy = !cut.record.rendered && !store_as_before && cut.kept;
  const std::string& text = copy ? *cut.kept : rendered;
  HostsWriteMark mark(state.paths(), cut.record.path, copy ? WrittenText::Copied : WrittenText::Rendered);
  if (cut.file != text) {
    if (!storage::write_hosts_text(cut.record.path, text, hosts_write_access(state, cut.record.path), mark.before_write())) return;
  }
  (void)mark.settle(text);
}

}  // namespace pelko::commands::hosts
