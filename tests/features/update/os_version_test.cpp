/*
 * Checks extract_os_version, which returns the first run of three dot-separated groups of decimal
 * digits in some output, or "unknown" when there is none. Also checks that probe_os_version agrees
 * with the running kernel's release.
 */
#include "features/update/service/os_version.hpp"

#include <gtest/gtest.h>
#include <sys/utsname.h>

namespace pelko::features::update {
namespace {

struct VersionCase {
  const char* output;
  const char* version;
};

class ExtractOsVersion : public ::testing::TestWithParam<VersionCase> {};

TEST_P(ExtractOsVersion, TakesTheFirstThreePartNumber) {
  EXPECT_EQ(extract_os_version(GetParam().output), GetParam().version);
}

// Worked cases: the four-part 10.0.19045.3803 gives its first three parts. "6.1" is passed over
// for having only two. In "1..2.3.4" the empty part after 1 breaks the run, so it restarts at 2.
INSTANTIATE_TEST_SUITE_P(
    Outputs, ExtractOsVersion,
    ::testing::Values(VersionCase{"6.1.0-18-amd64\n", "6.1.0"},
                      VersionCase{"\r\nMicrosoft Windows [Version 10.0.19045.3803]\r\n", "10.0.19045"},
                      VersionCase{"", "unknown"}, VersionCase{"Version 6.1\n", "unknown"},
                      VersionCase{"6.1 then 5.4.3 then 7.8.9", "5.4.3"}, VersionCase{"1..2.3.4", "2.3.4"},
                      // Unicode decimal digits count (Arabic-Indic, fullwidth).
                      VersionCase{"v\u0661\u0660.\u0660.\u0662", "\u0661\u0660.\u0660.\u0662"},
                      VersionCase{"\uFF11.\uFF12.\uFF13", "\uFF11.\uFF12.\uFF13"},
                      // An invalid byte becomes U+FFFD and breaks a number; the next one is found.
                      VersionCase{"1.\xFF" "2.3 and 4.5.6", "4.5.6"}, VersionCase{"\xC3\x28 9.8.7\xFE", "9.8.7"},
                      // Superscripts are digits but not decimal digits.
                      VersionCase{"\u00B9.\u00B2.\u00B3", "unknown"}));

// Compares with uname's release string rather than a fixed text, so the test holds on any Linux
// kernel.
TEST(ProbeOsVersion, ReportsThisKernelRelease) {
  utsname name{};
  ASSERT_EQ(uname(&name), 0);
  EXPECT_EQ(probe_os_version(), extract_os_version(name.release));
  EXPECT_NE(probe_os_version(), "unknown");
  EXPECT_EQ(operating_system_name(), "Linux");
}

}  // namespace
}  // namespace pelko::features::update
