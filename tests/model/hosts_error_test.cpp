/*
 * Checks that each HostsError kind displays as its fixed prefix followed by the detail it was
 * built with. An IO error's detail is the system message and os error number taken from IoError.
 */
#include "model/hosts_error.hpp"

#include <gtest/gtest.h>

namespace pelko::model {
namespace {

TEST(HostsError, DisplayIsPrefixAndDetail) {
  struct Case {
    HostsError error;
    std::string_view text;
  };
  const Case cases[] = {
      {HostsError::read_hosts_file("d"), "Failed to read hosts file: d"},
      {HostsError::write_hosts_file("d"), "Failed to write hosts file: d"},
      {HostsError::parse_hosts_file("d"), "Failed to parse hosts file: d"},
      {HostsError::entry_not_found("e1"), "Entry not found: e1"},
      {HostsError::group_not_found("g1"), "Group not found: g1"},
      {HostsError::invalid_input("d"), "Invalid input: d"},
      {HostsError::network("d"), "Network error: d"},
      {HostsError::open_url("d"), "Failed to open URL: d"},
      {HostsError::io(platform::IoError::from_errno(2)), "IO error: No such file or directory (os error 2)"},
  };
  // The whole display text is compared, so both the prefix and the ": " separator must match
  // exactly.
  for (const auto& c : cases) EXPECT_EQ(c.error.display(), c.text);
}

}  // namespace
}  // namespace pelko::model
