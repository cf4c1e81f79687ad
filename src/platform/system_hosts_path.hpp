#pragma once

#include <string>

#include "platform/environment.hpp"

namespace pelko::platform {

// The Windows rule: the first usable of SystemRoot, WINDIR and "C:\Windows",
// joined with System32\drivers\etc\hosts.
std::string windows_system_hosts_path(const EnvironmentLookup& environment);

// The system hosts file of this platform.
std::string native_system_hosts_path();

}  // namespace pelko::platform
