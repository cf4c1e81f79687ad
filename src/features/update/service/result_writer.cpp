/*
 * Turns an UpdateCheckResult into the JSON object the page receives, either into a writer the
 * caller supplies or into a fresh compact string.
 */
#include "features/update/service/result_writer.hpp"

namespace pelko::features::update {
namespace {

// Writes the text when present and JSON null otherwise, so an absent optional keeps its key
// instead of dropping it.
void optional_string(model::json::JsonWriter& writer, const std::optional<std::string>& text) {
  if (text) {
    writer.string(*text);
  } else {
    writer.null();
  }
}

}  // namespace

void write_json(model::json::JsonWriter& writer, const UpdateCheckResult& result) {
  writer.begin_object();
  writer.key("checked");
  writer.boolean(result.checked);
  writer.key("hasUpdate");
  writer.boolean(result.has_update);
  writer.key("latestVersion");
  optional_string(writer, result.latest_version);
  writer.key("latestVersionCode");
  // The version code is numeric and so skips the string helper, but an empty one still yields
  // "latestVersionCode": null.
  if (result.latest_version_code) {
    writer.unsigned_integer(*result.latest_version_code);
  } else {
    writer.null();
  }
  writer.key("changelog");
  optional_string(writer, result.changelog);
  writer.key("forceUpdate");
  writer.boolean(result.force_update);
  writer.key("updateUrl");
  optional_string(writer, result.update_url);
  writer.key("minCheckIntervalSeconds");
  writer.unsigned_integer(result.min_check_interval_seconds);
  writer.end_object();
}

// Delegates to write_json, so the standalone text and an embedded object share one key order and
// one null rule.
std::string write_result_json(const UpdateCheckResult& result) {
  std::string out;
  model::json::JsonWriter writer(out, model::json::Style::Compact);
  write_json(writer, result);
  return out;
}

}  // namespace pelko::features::update
