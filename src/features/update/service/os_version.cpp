/*
 * Reports the OS name and pulls a version from a version command's output with an ICU regex,
 * falling back to "unknown" at each failure.
 */
#include "features/update/service/os_version.hpp"

#include <unicode/regex.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <cstdint>
#include <memory>

#include "platform/process.hpp"

namespace pelko::features::update {
namespace {

constexpr std::string_view unknown_version = "unknown";

}  // namespace

std::string_view operating_system_name() {
#ifdef _WIN32
  return "Windows";
#else
  return "Linux";
#endif
}

std::string extract_os_version(std::string_view output) {
  // fromUTF8 puts U+FFFD in place of each ill-formed sequence.
  const auto length = static_cast<std::int32_t>(std::min<std::size_t>(output.size(), INT32_MAX));
  const icu::UnicodeString text = icu::UnicodeString::fromUTF8(icu::StringPiece(output.data(), length));
  UErrorCode status = U_ZERO_ERROR;
  // ICU's \d is any character of general category Nd.
  const std::unique_ptr<icu::RegexPattern> pattern(
      icu::RegexPattern::compile(icu::UnicodeString(u"(\\d+\\.\\d+\\.\\d+)"), 0, status));
  if (U_FAILURE(status)) return std::string(unknown_version);
  const std::unique_ptr<icu::RegexMatcher> matcher(pattern->matcher(text, status));
  // find reports failure through status as well as through its result, and no match gives
  // "unknown". From "6.8.0-45-generic" the group is "6.8.0"; from "Microsoft Windows [Version
  // 10.0.22631.4317]" it is "10.0.22631".
  if (U_FAILURE(status) || !matcher->find(status) || U_FAILURE(status)) return std::string(unknown_version);
  const icu::UnicodeString version = matcher->group(1, status);
  if (U_FAILURE(status)) return std::string(unknown_version);
  std::string utf8;
  version.toUTF8String(utf8);
  return utf8;
}

std::string probe_os_version() {
#ifdef _WIN32
  auto output = platform::run_and_capture("cmd", {"/C", "ver"});
#else
  auto output = platform::run_and_capture("/usr/bin/uname", {"-r"});
#endif
  // A command that cannot run gives "unknown" without any parsing.
  if (!output) return std::string(unknown_version);
  return extract_os_version(output->standard_output);
}

}  // namespace pelko::features::update
