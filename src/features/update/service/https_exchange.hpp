#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "features/update/service/service_settings.hpp"
#include "model/hosts_error.hpp"

namespace pelko::features::update {

inline constexpr std::string_view update_check_path = "/api/v1/update/check";
// A real reply is a few kilobytes.
inline constexpr std::size_t update_reply_body_limit = 1024 * 1024;

// POSTs the JSON body to the update service over HTTPS with a client made for
// this call alone, and returns the reply body. Network errors: "Build update
// client: {}" (set-up), "Check update: {}" (sending, reply headers, status 400
// to 599), "Parse update response: {}" (reading the body, time limit included;
// a body over `update_reply_body_limit` ends the call unread past the limit).
model::HostsResult<std::string> post_update_check(const ServiceSettings& settings, std::string_view json_body);

}  // namespace pelko::features::update
