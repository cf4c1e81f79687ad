/*
 * Serializes an update-check request into the compact JSON body sent to the service, writing each
 * field through a JsonWriter that appends to a local string returned at the end.
 */
#include "features/update/service/request_writer.hpp"

#include "model/json/json_writer.hpp"

namespace pelko::features::update {

std::string write_request_json(const UpdateCheckRequest& request) {
  std::string out;
  model::json::JsonWriter writer(out, model::json::Style::Compact);
  writer.begin_object();
  writer.key("product");
  writer.string(request.product);
  writer.key("app_version");
  writer.string(request.app_version);
  writer.key("version_code");
  writer.unsigned_integer(request.version_code);
  writer.key("install_id");
  writer.string(request.install_id);
  writer.key("channel");
  writer.string(request.channel);
  writer.key("env");
  // The environment fields nest as one object under "env"; the inner end_object must come before
  // the outer one, or the body's braces would not match.
  writer.begin_object();
  writer.key("os");
  writer.string(request.env.os);
  writer.key("os_version");
  writer.string(request.env.os_version);
  writer.key("locale");
  writer.string(request.env.locale);
  writer.end_object();
  writer.end_object();
  return out;
}

}  // namespace pelko::features::update
