#pragma once
// Checks of the texts of new and edited entries. They look at trimmed copies;
// the texts themselves are stored as received.

#include <string_view>

#include "model/hosts_error.hpp"

namespace pelko::commands::hosts {

// An IPv4 dotted quad (no leading zeros) or an IPv6 address in text form,
// without zone, brackets or prefix length. Errors: "IP address cannot be
// empty", "Invalid IP address: {trimmed text}".
model::HostsResult<void> validate_ip(std::string_view text);

// Any text of 1 to 253 bytes. Errors: "Hostname cannot be empty", "Hostname too long".
model::HostsResult<void> validate_hostname(std::string_view text);

}  // namespace pelko::commands::hosts
