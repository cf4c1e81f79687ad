#pragma once
// The arguments of a command call, read from a request body.

#include <optional>
#include <string_view>

#include <nlohmann/json.hpp>

namespace pelko::devserver {

// The JSON value of `body`, or nothing when it is not JSON. Imports and edits of whole hosts files
// carry one string of tens of megabytes, which the general parser builds one character at a
// time; an object of plain ASCII strings, what those calls send, is read here in runs instead,
// and every other body goes to the general parser, so both give the same value.
std::optional<nlohmann::json> parse_call_arguments(std::string_view body);

// That quick reading alone: the object when `body` is one of plain ASCII strings with the short
// escapes, else nothing, valid JSON or not.
std::optional<nlohmann::json> read_plain_string_object(std::string_view body);

}  // namespace pelko::devserver
