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

// One or more names, parted by white space, of at most 253 bytes each and without
// "#". Errors: "Hostname cannot be empty", "Hostname too long", "Hostname cannot contain "#"".
model::HostsResult<void> validate_hostname(std::string_view text);

// A text that is written into one line of the hosts file or of a group file
// (address, host name, comment, group name) holds no line break and no other
// control character but the tab: written out, it would end the line there and
// start another. Error: "{what} cannot contain line breaks or control characters".
model::HostsResult<void> validate_line_text(std::string_view what, std::string_view text);

// A group name becomes the header line "# [name]" of the hosts file.
inline model::HostsResult<void> validate_group_name(std::string_view name) {
  return validate_line_text("Group name", name);
}

}  // namespace pelko::commands::hosts
