/*
 * Serves the page's "store" commands over named JSON objects cached in stores_. Each store is read
 * from `folder_/<name>` the first time it is opened and then stays in memory. get, set, delete and
 * clear work only on that cached object. Only "save" writes it back, through a temporary file and
 * a rename, and only "reload" replaces the cache from disk. initialize fills in the default folder
 * before any command arrives.
 */
#include "shell/key_value_store.hpp"

#include <glib.h>

#include <fstream>
#include <sstream>

#include "shell/app.hpp"
#include "shell/detail/app_core.hpp"

namespace pelko::shell {

namespace {

// Refuses "", ".", "..", any slash and any NUL, so joining the name to folder_ always names one
// entry directly inside the folder.
bool is_plain_file_name(const std::string& name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
         name.find('\0') == std::string::npos;
}

// Non-object args, a missing key and a non-string value all give "". An empty store name is then
// refused, but an empty key is used as it is.
std::string text_arg(const nlohmann::json& args, const char* key) {
  const auto found = args.is_object() ? args.find(key) : args.end();
  return found != args.end() && found->is_string() ? found->get<std::string>() : std::string();
}

}  // namespace

KeyValueStore::KeyValueStore(std::filesystem::path folder) : folder_(std::move(folder)) {}

PluginInit KeyValueStore::initialize(App& app) {
  // Runs only when the constructor got no folder; the user's data folder is joined with the
  // application identifier.
  if (folder_.empty()) folder_ = std::filesystem::path(g_get_user_data_dir()) / app.context().identity.identifier;
  return std::nullopt;
}

std::expected<nlohmann::json*, std::string> KeyValueStore::open(const std::string& store) {
  if (!is_plain_file_name(store)) return std::unexpected("store name `" + store + "` is not a plain file name");
  // A cached store is returned without reading the disk, so changes made to the file later are
  // seen only after "reload".
  if (const auto found = stores_.find(store); found != stores_.end()) return &found->second;
  // A failed load leaves no entry in stores_, so the next open reads the file again.
  if (auto loaded = reload(store); !loaded) return std::unexpected(loaded.error());
  return &stores_[store];
}

std::expected<void, std::string> KeyValueStore::reload(const std::string& store) {
  std::ifstream in(folder_ / store, std::ios::binary);
  if (!in) {
    // Any failure to open the file, not only a missing file, gives an empty store.
    stores_[store] = nlohmann::json::object();  // a store without a file starts empty
    return {};
  }
  std::stringstream text;
  text << in.rdbuf();
  // With exceptions off, bad JSON gives a discarded value, which is not an object. The next line
  // then refuses it, and any cached values are left in place.
  auto values = nlohmann::json::parse(text.str(), nullptr, false);
  if (!values.is_object()) return std::unexpected("store `" + store + "` does not hold a JSON object");
  stores_[store] = std::move(values);
  return {};
}

std::expected<void, std::string> KeyValueStore::save(const std::string& store) {
  std::error_code error;
  std::filesystem::create_directories(folder_, error);
  if (error) return std::unexpected("cannot make " + folder_.string() + ": " + error.message());
  const auto target = folder_ / store;
  // Writing to a side file and renaming it over the target means the target holds either the old
  // text or the new text, never half of each.
  const auto temporary = folder_ / (store + ".tmp");
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    // open has already succeeded for this name, so the entry exists and is written as it stands.
    out << stores_[store].dump(2);
    if (!out.flush()) return std::unexpected("cannot write " + temporary.string());
  }
  std::filesystem::rename(temporary, target, error);
  if (error) return std::unexpected("cannot replace " + target.string() + ": " + error.message());
  return {};
}

bool KeyValueStore::handle_command(BuiltinCall& builtin, App&) {
  auto& call = builtin.call;
  const auto command = builtin.command;
  const std::string store = text_arg(call.args, "path");
  auto values = open(store);
  if (!values) {
    detail::reject(call.reply, values.error());
    return true;
  }
  auto& object = **values;
  const std::string key = text_arg(call.args, "key");
  // Commands that only change the store reply with JSON null.
  nlohmann::json result = nullptr;
  if (command == "load" || command == "get_store") {
    result = store;
  } else if (command == "get") {
    // A missing key gives null, so a stored null and an absent key look the same to the page.
    result = object.contains(key) ? object[key] : nlohmann::json(nullptr);
  } else if (command == "set") {
    // Without a "value" argument the key is set to null rather than removed.
    object[key] = call.args.is_object() && call.args.contains("value") ? call.args["value"] : nlohmann::json(nullptr);
  } else if (command == "has") {
    result = object.contains(key);
  } else if (command == "delete") {
    result = object.erase(key) > 0;
  } else if (command == "clear" || command == "reset") {
    object = nlohmann::json::object();
  } else if (command == "keys" || command == "values" || command == "entries") {
    result = nlohmann::json::array();
    for (const auto& [name, value] : object.items()) {
      if (command == "keys") result.push_back(name);
      if (command == "values") result.push_back(value);
      if (command == "entries") result.push_back(nlohmann::json::array({name, value}));
    }
  } else if (command == "length") {
    result = object.size();
  } else if (command == "save" || command == "reload") {
    // On failure the page gets the error. A failed reload keeps the cached values.
    if (auto done = command == "save" ? save(store) : reload(store); !done) {
      detail::reject(call.reply, done.error());
      return true;
    }
  } else {
    // The store has already been opened, and possibly read from disk, before an unknown command is
    // reported unsupported.
    return false;
  }
  call.reply(result.dump());
  return true;
}

}  // namespace pelko::shell
