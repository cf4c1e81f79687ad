/*
 * Turns the update service's reply body into an UpdateApiResponse. The text is parsed to a JSON
 * value, then each nested object is read by a field table whose entries bind a key to a member of
 * a local record. read_response reads data, read_data reads ok and the optional latest, policy and
 * extra objects, and each table is handed to read_struct. Parse errors and shape errors alike come
 * back as text from describe(body).
 */
#include "features/update/service/reply_reader.hpp"

#include "model/json/struct_reader.hpp"
#include "model/json/value_readers.hpp"

namespace pelko::features::update {
namespace {

using model::json::Field;
using model::json::into;
using model::json::ReadError;
using model::json::ReadResult;
using model::json::Value;

// Reads the fields into the record they are bound to, then hands the record on.
template <class T>
ReadResult<T> read_into(const Value& value, std::string_view struct_name, std::span<const Field> fields,
                        T& record) {
  // The fields hold references into record, so read_struct fills it in place and the filled record
  // is then moved out; on error the record is dropped.
  if (auto read = model::json::read_struct(value, struct_name, fields, model::json::extra_values_policy(value));
      !read) {
    return std::unexpected(std::move(read.error()));
  }
  return std::move(record);
}

// An optional record: null stands for none.
template <class T, ReadResult<T> (*Read)(const Value&)>
ReadResult<std::optional<T>> read_optional(const Value& value) {
  // A JSON null becomes an empty optional without calling Read.
  if (value.kind == Value::Kind::Null) return std::optional<T>();
  auto record = Read(value);
  if (!record) return std::unexpected(std::move(record.error()));
  return std::optional<T>(std::move(*record));
}

ReadResult<UpdateLatest> read_latest(const Value& value) {
  UpdateLatest latest;
  const Field fields[] = {
      {"version", true, into(latest.version, model::json::read_string)},
      {"version_code", true, into(latest.version_code, model::json::read_unsigned_literal)},
      {"changelog", false, into(latest.changelog, model::json::read_string)},
      {"force_update", false, into(latest.force_update, model::json::read_bool)},
  };
  return read_into(value, "struct UpdateLatest", fields, latest);
}

ReadResult<UpdatePolicy> read_policy(const Value& value) {
  UpdatePolicy policy;
  const Field fields[] = {
      {"min_check_interval_seconds", true, into(policy.min_check_interval_seconds, model::json::read_unsigned_literal)},
  };
  return read_into(value, "struct UpdatePolicy", fields, policy);
}

ReadResult<UpdateExtra> read_extra(const Value& value) {
  UpdateExtra extra;
  const Field fields[] = {
      {"update_url", false, into(extra.update_url, model::json::read_optional_string)},
  };
  return read_into(value, "struct UpdateExtra", fields, extra);
}

ReadResult<UpdateApiData> read_data(const Value& value) {
  UpdateApiData data;
  // For {"data":{"ok":true,"latest":null}}, ok is true and latest stays empty through
  // read_optional.
  const Field fields[] = {
      {"ok", true, into(data.ok, model::json::read_bool)},
      {"latest", false, into(data.latest, read_optional<UpdateLatest, read_latest>)},
      {"policy", false, into(data.policy, read_optional<UpdatePolicy, read_policy>)},
      {"extra", false, into(data.extra, read_optional<UpdateExtra, read_extra>)},
  };
  return read_into(value, "struct UpdateApiData", fields, data);
}

ReadResult<UpdateApiResponse> read_response(const Value& value) {
  UpdateApiResponse response;
  const Field fields[] = {
      {"data", true, into(response.data, read_data)},
  };
  return read_into(value, "struct UpdateApiResponse", fields, response);
}

}  // namespace

std::expected<UpdateApiResponse, std::string> read_update_response(std::string_view body) {
  auto value = model::json::parse_text(body);
  // Text that is not JSON stops here; JSON that is not the expected shape stops at the next check.
  if (!value) return std::unexpected(value.error().describe(body));
  auto response = read_response(*value);
  if (!response) return std::unexpected(response.error().describe(body));
  return std::move(*response);
}

}  // namespace pelko::features::update
