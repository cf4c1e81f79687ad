/*
 * Typed reads of a single Value. Each reader checks the kind and either returns the payload or a
 * ReadError carrying the value's end offset. A wrong kind goes through invalid_type, which
 * describes what was found using describe_unexpected. A value of the right kind that is out of
 * range or badly formed gets its own "invalid value" message. The optional readers take null as
 * none and otherwise delegate to the plain reader.
 */
#include "model/json/value_readers.hpp"

#include <cstdio>

#include "model/json/json_writer.hpp"

namespace pelko::model::json {

std::string describe_unexpected(const Value& value) {
  switch (value.kind) {
    case Value::Kind::Null: return "null";
    case Value::Kind::Bool: return value.boolean ? "boolean `true`" : "boolean `false`";
    case Value::Kind::Integer: return "integer `" + std::to_string(value.integer) + "`";
    case Value::Kind::Unsigned: return "integer `" + std::to_string(value.unsigned_integer) + "`";
    case Value::Kind::Float: {
      char buffer[64];
      // %.17g prints enough significant digits to tell doubles apart, so 0.1 shows as
      // 0.10000000000000001.
      std::snprintf(buffer, sizeof buffer, "%.17g", value.floating);
      return "floating point `" + std::string(buffer) + "`";
    }
    case Value::Kind::String: {
      std::string quoted;
      // The string is shown in its escaped JSON form, so a text a"b appears as "a\"b".
      append_escaped(quoted, value.text);
      return "string " + quoted;
    }
    case Value::Kind::Array: return "sequence";
    case Value::Kind::Object: return "map";
  }
  // Reached only for a kind outside the enumerators handled above.
  return "value";
}

ReadError invalid_type(const Value& value, std::string_view expected) {
  return ReadError{"invalid type: " + describe_unexpected(value) + ", expected " + std::string(expected), value.end};
}

ReadResult<std::string> read_string(const Value& value) {
  if (value.kind != Value::Kind::String) return std::unexpected(invalid_type(value, "a string"));
  return value.text;
}

ReadResult<bool> read_bool(const Value& value) {
  if (value.kind != Value::Kind::Bool) return std::unexpected(invalid_type(value, "a boolean"));
  return value.boolean;
}

ReadResult<std::uint64_t> read_u64(const Value& value) {
  if (value.kind == Value::Kind::Unsigned) return value.unsigned_integer;
  if (value.kind == Value::Kind::Integer) {
    // A non-negative signed integer converts directly. A negative one, such as -3, gives "invalid
    // value: integer `-3`, expected u64" instead of a type error.
    if (value.integer >= 0) return static_cast<std::uint64_t>(value.integer);
    return std::unexpected(
        ReadError{"invalid value: integer `" + std::to_string(value.integer) + "`, expected u64", value.end});
  }
  return std::unexpected(invalid_type(value, "u64"));
}

ReadResult<std::uint64_t> read_unsigned_literal(const Value& value) {
  if (value.kind == Value::Kind::Unsigned) return value.unsigned_integer;
  // Unlike read_u64, every value of Integer kind is refused here, whatever its sign or size. Only
  // the Unsigned kind passes.
  if (value.kind == Value::Kind::Integer) {
    return std::unexpected(ReadError{
        "invalid value: integer `" + std::to_string(value.integer) + "`, expected an integer without sign", value.end});
  }
  return std::unexpected(invalid_type(value, "u64"));
}

ReadResult<std::optional<std::string>> read_optional_string(const Value& value) {
  if (value.kind == Value::Kind::Null) return std::optional<std::string>();
  auto text = read_string(value);
  if (!text) return std::unexpected(std::move(text.error()));
  return std::optional<std::string>(std::move(*text));
}

ReadResult<Timestamp> read_timestamp(const Value& value) {
  if (value.kind != Value::Kind::String) return std::unexpected(invalid_type(value, "an RFC 3339 formatted date and time string"));
  auto time = Timestamp::parse_rfc3339(value.text);
  // The parser's message is kept as it is, and the value's end offset is added for position.
  if (!time) return std::unexpected(ReadError{std::move(time.error()), value.end});
  return *time;
}

ReadResult<std::optional<Timestamp>> read_optional_timestamp(const Value& value) {
  // Null gives none without calling read_timestamp. Any other kind gets read_timestamp's errors,
  // including its type message.
  if (value.kind == Value::Kind::Null) return std::optional<Timestamp>();
  auto time = read_timestamp(value);
  if (!time) return std::unexpected(std::move(time.error()));
  return std::optional<Timestamp>(*time);
}

}  // namespace pelko::model::json
