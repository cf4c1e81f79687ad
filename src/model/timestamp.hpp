#pragma once

#include <compare>
#include <cstdint>
#include <expected>
#include <string>
#include <string_view>

namespace pelko::model {

// An instant in UTC with nanosecond precision.
class Timestamp {
 public:
  constexpr Timestamp() = default;
  constexpr Timestamp(std::int64_t unix_seconds, std::uint32_t nanos)
      : seconds_(unix_seconds), nanos_(nanos) {}

  static Timestamp now();

  // Reads RFC 3339 date-time text with "Z" or a numeric offset. Failures carry
  // one of the date facility's messages, e.g. "input contains invalid characters".
  static std::expected<Timestamp, std::string> parse_rfc3339(std::string_view text);

  // "2025-03-01T08:15:30.250Z": no fraction, or 3, 6 or 9 digits, as few as exact.
  std::string to_rfc3339() const;
  void append_rfc3339(std::string& out) const;

  constexpr std::int64_t unix_seconds() const { return seconds_; }
  constexpr std::uint32_t subsec_nanos() const { return nanos_; }

  friend constexpr auto operator<=>(const Timestamp&, const Timestamp&) = default;

 private:
  std::int64_t seconds_ = 0;
  std::uint32_t nanos_ = 0;
};

}  // namespace pelko::model
