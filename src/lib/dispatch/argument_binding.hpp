#pragma once
// How one command parameter is bound: from the managed state, from the
// application, or from a key of the arguments object, read as its type.

#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "commands/hosts/app_state.hpp"
#include "lib/dispatch/app_handle.hpp"
#include "model/app_config.hpp"

namespace pelko::lib {

struct StateParam {};
struct AppParam {};
template <class T>
struct KeyParam {
  std::string_view key;
};

inline constexpr StateParam state{};
inline constexpr AppParam app{};
template <class T>
constexpr KeyParam<T> key(std::string_view name) {
  return KeyParam<T>{name};
}

// The reader's message when the value is not of the type. The value is taken over: a text
// argument (a whole hosts file on import) is moved out of the arguments, not copied.
template <class T>
std::expected<T, std::string> read_argument(nlohmann::json&& value, AppHandle& app);

template <>
std::expected<std::string, std::string> read_argument(nlohmann::json&& value, AppHandle& app);
template <>
std::expected<bool, std::string> read_argument(nlohmann::json&& value, AppHandle& app);
template <>
std::expected<std::optional<bool>, std::string> read_argument(nlohmann::json&& value, AppHandle& app);
template <>
std::expected<std::vector<std::string>, std::string> read_argument(nlohmann::json&& value, AppHandle& app);
template <>
std::expected<model::AppConfig, std::string> read_argument(nlohmann::json&& value, AppHandle& app);

template <class T>
struct is_optional : std::false_type {};
template <class T>
struct is_optional<std::optional<T>> : std::true_type {};

// What a binding failure rejects the call with.
std::string invalid_args(std::string_view key, std::string_view command, std::string_view detail);
std::string missing_state(std::string_view command);

// Binds one parameter; the first failure of a call is kept in `error`, and
// once there is one, later parameters are not looked at.
inline commands::hosts::AppState* bind(StateParam, std::string_view command, const nlohmann::json&, AppHandle& handle,
                                       std::optional<std::string>& error) {
  if (error) return nullptr;
  auto* found = handle.state();
  if (found == nullptr) error = missing_state(command);
  return found;
}

inline AppHandle* bind(AppParam, std::string_view, const nlohmann::json&, AppHandle& handle,
                       std::optional<std::string>& error) {
  return error ? nullptr : &handle;
}

template <class T>
std::optional<T> bind(KeyParam<T> param, std::string_view command, nlohmann::json& args, AppHandle& handle,
                      std::optional<std::string>& error) {
  if (error) return std::nullopt;
  const auto found = args.is_object() ? args.find(param.key) : args.end();
  if (!args.is_object() || found == args.end()) {
    if constexpr (is_optional<T>::value) {
      return T{};
    } else {
      error = invalid_args(param.key, command,
                           "command " + std::string(command) + " missing required key " + std::string(param.key));
      return std::nullopt;
    }
  }
  auto read = read_argument<T>(std::move(*found), handle);
  if (!read) {
    error = invalid_args(param.key, command, read.error());
    return std::nullopt;
  }
  return std::move(*read);
}

}  // namespace pelko::lib
