#pragma once
// Reads a record from its object form (keys matched exactly, unknown keys
// skipped, duplicates refused) or its array form (values in field order).

#include <functional>
#include <span>
#include <string_view>

#include "model/json/json_value.hpp"

namespace pelko::model::json {

struct Field {
  std::string_view name;
  bool required = true;  // false: absent keys (and missing array values) keep the record's default
  std::function<ReadResult<void>(const Value&)> read;
};

// What an array form longer than the field list gets: a text source reports
// "trailing characters", a DOM source reports the length it found.
enum class ExtraValues { TrailingCharacters, InvalidLength };

// `struct_name` names the record in messages: "struct GroupMeta".
ReadResult<void> read_struct(const Value& value, std::string_view struct_name, std::span<const Field> fields,
                             ExtraValues extra_values);

// Text source or DOM source, told apart by whether the value knows its place.
inline ExtraValues extra_values_policy(const Value& value) {
  return value.end == no_offset ? ExtraValues::InvalidLength : ExtraValues::TrailingCharacters;
}

// Binds a typed reader to a destination: Field{"id", true, into(meta.id, read_string)}.
template <class T, class Reader>
std::function<ReadResult<void>(const Value&)> into(T& destination, Reader reader) {
  return [&destination, reader](const Value& value) -> ReadResult<void> {
    auto read = reader(value);
    if (!read) return std::unexpected(std::move(read.error()));
    destination = std::move(*read);
    return {};
  };
}

}  // namespace pelko::model::json
