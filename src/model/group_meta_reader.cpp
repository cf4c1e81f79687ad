#include "model/group_meta_reader.hpp"

#include <array>
#include <functional>
#include <span>

#include "model/json/struct_reader.hpp"
#include "model/json/value_readers.hpp"

namespace pelko::model {

namespace {

// The store's own key: a value that is not a text counts as absent, as an unknown key's would.
std::function<json::ReadResult<void>(const json::Value&)> read_recorded_file_name(GroupMeta& meta) {
  return [&meta](const json::Value& value) -> json::ReadResult<void> {
    if (value.kind == json::Value::Kind::String) meta.file_name = value.text;
    return {};
  };
}

}  // namespace

json::ReadResult<GroupMeta> read_group_meta(const json::Value& value) {
  using namespace json;
  GroupMeta meta;
  const std::array<Field, 6> fields{{
      {"id", true, into(meta.id, read_string)},
      {"name", true, into(meta.name, read_string)},
      {"enabled", true, into(meta.enabled, read_bool)},
      {"createdAt", true, into(meta.created_at, read_timestamp)},
      {"updatedAt", true, into(meta.updated_at, read_timestamp)},
      {"fileName", false, read_recorded_file_name(meta)},
  }};
  // "fileName" is the store's own addition to the object form; the array form keeps its five values.
  const std::span<const Field> used =
      value.kind == Value::Kind::Array ? std::span<const Field>(fields).first(5) : std::span<const Field>(fields);
  if (auto read = read_struct(value, "struct GroupMeta", used, extra_values_policy(value)); !read) {
    return std::unexpected(std::move(read.error()));
  }
  return meta;
}

json::ReadResult<std::vector<GroupMeta>> read_group_metas(std::string_view text) {
  auto parsed = json::parse_text(text);
  if (!parsed) return std::unexpected(std::move(parsed.error()));
  if (parsed->kind != json::Value::Kind::Array) return std::unexpected(json::invalid_type(*parsed, "a sequence"));
  std::vector<GroupMeta> metas;
  metas.reserve(parsed->items.size());
  for (const auto& item : parsed->items) {
    auto meta = read_group_meta(item);
    if (!meta) return std::unexpected(std::move(meta.error()));
    metas.push_back(std::move(*meta));
  }
  return metas;
}

}  // namespace pelko::model
