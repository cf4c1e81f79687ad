/*
 * Defines the per-type readers behind `read_argument` and the texts that binding errors are
 * rejected with. Most readers convert the nlohmann value to the model's JSON value and run a model
 * reader on it, returning only the reader's message on failure. Strings take a shortcut that moves
 * the text out, and a config is read against the system hosts path of the registered state.
 */
#include "lib/dispatch/argument_binding.hpp"

#include "model/json/json_value.hpp"
#include "model/json/value_readers.hpp"
#include "platform/system_hosts_path.hpp"
#include "storage/config_file.hpp"

namespace pelko::lib {
namespace {

template <class T, class Reader>
std::expected<T, std::string> read_with(const nlohmann::json& dom, Reader reader) {
  // Either the conversion or the reader can fail, and each failure is reduced to its message text.
  auto value = model::json::from_dom(dom);
  if (!value) return std::unexpected(value.error().message);
  auto read = reader(*value);
  if (!read) return std::unexpected(read.error().message);
  return std::move(*read);
}

}  // namespace

std::string invalid_args(std::string_view key, std::string_view command, std::string_view detail) {
  return "invalid args `" + std::string(key) + "` for command `" + std::string(command) + "`: " + std::string(detail);
}

std::string missing_state(std::string_view command) {
  return "state not managed for command `" + std::string(command) + "`: the application registered no AppState";
}

template <>
std::expected<std::string, std::string> read_argument(nlohmann::json&& value, AppHandle&) {
  // A JSON string is moved out of the arguments; anything else goes to `read_string`, whose
  // message says why the value is not a string.
  if (value.is_string()) return std::move(value.get_ref<std::string&>());
  return read_with<std::string>(value, model::json::read_string);
}

template <>
std::expected<bool, std::string> read_argument(nlohmann::json&& value, AppHandle&) {
  return read_with<bool>(value, model::json::read_bool);
}

template <>
std::expected<std::optional<bool>, std::string> read_argument(nlohmann::json&& value, AppHandle& handle) {
  // JSON null reads as an absent flag; any other value must be a bool.
  if (value.is_null()) return std::optional<bool>();
  auto read = read_argument<bool>(std::move(value), handle);
  if (!read) return std::unexpected(std::move(read.error()));
  return std::optional<bool>(*read);
}

template <>
std::expected<std::vector<std::string>, std::string> read_argument(nlohmann::json&& value, AppHandle&) {
  return read_with<std::vector<std::string>>(
      value, [](const model::json::Value& list) -> model::json::ReadResult<std::vector<std::string>> {
        if (list.kind != model::json::Value::Kind::Array) {
          return std::unexpected(model::json::invalid_type(list, "a sequence"));
        }
        std::vector<std::string> texts;
        texts.reserve(list.items.size());
        // The first item that is not a string fails the whole list.
        for (const auto& item : list.items) {
          auto text = model::json::read_string(item);
          if (!text) return std::unexpected(std::move(text.error()));
          texts.push_back(std::move(*text));
        }
        return texts;
      });
}

template <>
std::expected<model::AppConfig, std::string> read_argument(nlohmann::json&& value, AppHandle& handle) {
  auto* registered = handle.state();
  // Without a registered state, the native system hosts path is used.
  const std::string system_hosts =
      registered != nullptr ? registered->paths().system_hosts_path : platform::native_system_hosts_path();
  return read_with<model::AppConfig>(
      value, [&](const model::json::Value& config) { return storage::read_app_config(config, system_hosts); });
}

}  // namespace pelko::lib
