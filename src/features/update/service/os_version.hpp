#pragma once

#include <string>
#include <string_view>

namespace pelko::features::update {

// The operating system's name as the update request carries it.
std::string_view operating_system_name();

// The first run of three dot-separated groups of Unicode decimal digits in the
// output (invalid UTF-8 read as U+FFFD), or "unknown".
std::string extract_os_version(std::string_view output);

// The running system's version from its version command ("uname -r" here);
// "unknown" when the command cannot run or prints no version. Waits for the child.
std::string probe_os_version();

}  // namespace pelko::features::update
