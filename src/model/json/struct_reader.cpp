/*
 * Reads a record from a Value by its kind. An object is matched key by key against the field list.
 * An array is read position by position. Anything else is a type error that names the record. Each
 * field's read callback stores its own value, so the first failing read ends the whole read and
 * its error is returned unchanged.
 */
#include "model/json/struct_reader.hpp"

#include <string>
#include <vector>

#include "model/json/value_readers.hpp"

namespace pelko::model::json {
namespace {

std::string quoted_name(std::string_view name) { return "`" + std::string(name) + "`"; }

ReadResult<void> read_object(const Value& value, std::span<const Field> fields) {
  // Marks which fields have received a value, so a repeated key can be refused at its key_end and
  // required fields can be checked once every member has been seen.
  std::vector<bool> seen(fields.size(), false);
  for (const auto& member : value.members) {
    for (std::size_t i = 0; i < fields.size(); ++i) {
      // A key that matches no field falls through the inner loop and is skipped. Keys compare
      // exactly, so case matters.
      if (fields[i].name != member.key) continue;
      if (seen[i]) {
        return std::unexpected(ReadError{"duplicate field " + quoted_name(fields[i].name), member.key_end});
      }
      seen[i] = true;
      if (auto read = fields[i].read(member.value); !read) return read;
      break;
    }
  }
  // Only the first missing required field in field order is reported, positioned at the object's
  // end.
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (fields[i].required && !seen[i]) {
      return std::unexpected(ReadError{"missing field " + quoted_name(fields[i].name), value.end});
    }
  }
  return {};
}

ReadResult<void> read_array(const Value& value, std::string_view struct_name, std::span<const Field> fields,
                            ExtraValues extra_values) {
  const auto& items = value.items;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (i >= items.size()) {
      // A missing optional value keeps its default, but a later required field still fails. For
      // example, with 3 fields, 2 items and a required third field, the message is "invalid length
      // 2, expected struct X with 3 elements".
      if (!fields[i].required) continue;
      return std::unexpected(ReadError{"invalid length " + std::to_string(items.size()) + ", expected " +
                                           std::string(struct_name) + " with " + std::to_string(fields.size()) +
                                           " elements",
                                       value.end});
    }
    if (auto read = fields[i].read(items[i]); !read) return read;
  }
  if (items.size() > fields.size()) {
    // A text source points at the end of the first extra item, that is, the item at index
    // fields.size().
    if (extra_values == ExtraValues::TrailingCharacters) {
      return std::unexpected(ReadError{"trailing characters", items[fields.size()].end});
    }
    return std::unexpected(ReadError{
        "invalid length " + std::to_string(items.size()) + ", expected fewer elements in array", value.end});
  }
  return {};
}

}  // namespace

ReadResult<void> read_struct(const Value& value, std::string_view struct_name, std::span<const Field> fields,
                             ExtraValues extra_values) {
  switch (value.kind) {
    case Value::Kind::Object: return read_object(value, fields);
    case Value::Kind::Array: return read_array(value, struct_name, fields, extra_values);
    default: return std::unexpected(invalid_type(value, struct_name));
  }
}

}  // namespace pelko::model::json
