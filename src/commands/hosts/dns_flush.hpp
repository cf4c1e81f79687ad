#pragma once

#include <string>

#include "model/hosts_error.hpp"
#include "storage/app_paths.hpp"

namespace pelko::commands::hosts {

// Runs the system's DNS cache flush and replies its standard output (invalid
// UTF-8 replaced). Only a failure to start the program is an error; a flush
// that the program reports as failed still replies its output.
model::HostsResult<std::string> flush_dns(const storage::AppPaths& paths);

// The same on a detached thread, its output and failure dropped, so that the
// caller does not wait for the child process.
void flush_dns_in_background(const storage::AppPaths& paths);

}  // namespace pelko::commands::hosts
