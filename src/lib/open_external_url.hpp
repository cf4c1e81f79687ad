#pragma once

#include <string>

#include "lib/dispatch/app_handle.hpp"
#include "model/hosts_error.hpp"

namespace pelko::lib {

// Hands an absolute http or https address to the system's default handler.
model::HostsResult<void> open_external_url(AppHandle& app, const std::string& url);

}  // namespace pelko::lib
