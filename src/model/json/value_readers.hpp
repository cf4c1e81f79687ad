#pragma once
// Typed reads of one JSON value, with the messages of a strict reader:
// "invalid type: string \"x\", expected a boolean".

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "model/json/json_value.hpp"
#include "model/timestamp.hpp"

namespace pelko::model::json {

// How a value shows in a type error: "string \"x\"", "integer `5`", "map", ...
std::string describe_unexpected(const Value& value);

ReadError invalid_type(const Value& value, std::string_view expected);

ReadResult<std::string> read_string(const Value& value);
ReadResult<bool> read_bool(const Value& value);
ReadResult<std::uint64_t> read_u64(const Value& value);
// Only an integer written without sign, fraction or exponent ("-0" is refused).
ReadResult<std::uint64_t> read_unsigned_literal(const Value& value);
// Null reads as none.
ReadResult<std::optional<std::string>> read_optional_string(const Value& value);
ReadResult<Timestamp> read_timestamp(const Value& value);
ReadResult<std::optional<Timestamp>> read_optional_timestamp(const Value& value);

}  // namespace pelko::model::json
