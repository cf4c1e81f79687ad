/*
 * Checks both directions of Timestamp's RFC 3339 text. to_rfc3339 writes UTC and adds a fraction
 * only when the nanoseconds are non-zero. parse_rfc3339 folds any offset into UTC or returns an
 * error message. A final round trip ties the writer and the reader together, so a change to either
 * must keep every written text readable back to the same instant.
 */
#include "model/timestamp.hpp"

#include <gtest/gtest.h>

namespace pelko::model {
namespace {

constexpr std::int64_t march_first_2025 = 1740816930;  // 2025-03-01T08:15:30Z

// Fraction digits come in groups of three, as few groups as keep the value exact: 250'000'000
// gives .250 and 123'456'000 gives .123456, while 123'456'700 and 1 need all nine digits.
TEST(Timestamp, WritesTheShortestExactFraction) {
  struct Case {
    std::uint32_t nanos;
    std::string_view text;
  };
  const Case cases[] = {
      {0, "2025-03-01T08:15:30Z"},
      {250'000'000, "2025-03-01T08:15:30.250Z"},
      {123'456'000, "2025-03-01T08:15:30.123456Z"},
      {123'456'700, "2025-03-01T08:15:30.123456700Z"},
      {1, "2025-03-01T08:15:30.000000001Z"},
  };
  for (const auto& c : cases) EXPECT_EQ(Timestamp(march_first_2025, c.nanos).to_rfc3339(), c.text);
}

// Years 0 to 9999 are written with four digits and no sign; one second before year 0 gives -0001,
// and the first second of year 10000 gets a leading plus.
TEST(Timestamp, WritesYearsOutsideFourDigitsWithSign) {
  EXPECT_EQ(Timestamp(0, 0).to_rfc3339(), "1970-01-01T00:00:00Z");
  EXPECT_EQ(Timestamp(-62167219200, 0).to_rfc3339(), "0000-01-01T00:00:00Z");
  EXPECT_EQ(Timestamp(-62167219201, 0).to_rfc3339(), "-0001-12-31T23:59:59Z");
  EXPECT_EQ(Timestamp(253402300800, 0).to_rfc3339(), "+10000-01-01T00:00:00Z");
}

// Offsets are undone to reach UTC: 16:15:30+08:00 less eight hours and 03:00:30-05:15 plus five
// hours fifteen both give 08:15:30Z. A tenth fraction digit is dropped, not rounded.
TEST(Timestamp, ReadsZuluAndOffsetsAsUtc) {
  struct Case {
    std::string_view text;
    Timestamp expected;
  };
  const Case cases[] = {
      {"2025-03-01T08:15:30Z", {march_first_2025, 0}},
      {"2025-03-01T16:15:30+08:00", {march_first_2025, 0}},
      {"2025-03-01T03:00:30-05:15", {march_first_2025, 0}},
      {"2025-03-01t08:15:30z", {march_first_2025, 0}},
      {"2025-03-01 08:15:30Z", {march_first_2025, 0}},
      {"2025-03-01T08:15:30.5Z", {march_first_2025, 500'000'000}},
      {"2025-03-01T08:15:30.1234567891Z", {march_first_2025, 123'456'789}},
      {"2024-02-29T00:00:00Z", {1709164800, 0}},
  };
  for (const auto& c : cases) {
    const auto read = Timestamp::parse_rfc3339(c.text);
    ASSERT_TRUE(read) << c.text << ": " << read.error();
    EXPECT_EQ(*read, c.expected) << c.text;
  }
}

// The last two cases apply the range check after the offset is folded in: each is a valid local
// time, but its UTC instant falls before year 0 or after 9999.
TEST(Timestamp, RefusesBadTextWithTheDateFacilityMessages) {
  struct Case {
    std::string_view text;
    std::string_view message;
  };
  const Case cases[] = {
      {"", "premature end of input"},
      {"2025-03-01T08:15", "premature end of input"},
      {"2025-03-01T08:15:30", "premature end of input"},
      {"2025-03-01T08:15:30.", "premature end of input"},
      {"2025-03-01X08:15:30Z", "input contains invalid characters"},
      {"2025-3-01T08:15:30Z", "input contains invalid characters"},
      {"true", "input contains invalid characters"},
      {"2025-13-01T08:15:30Z", "input is out of range"},
      {"2025-03-01T24:00:00Z", "input is out of range"},
      {"2025-03-01T08:15:30+24:00", "input is out of range"},
      {"2025-02-30T08:15:30Z", "no possible date and time matching input"},
      {"2023-02-29T08:15:30Z", "no possible date and time matching input"},
      {"2025-03-01T08:15:30Zjunk", "trailing input"},
      {"0000-01-01T06:15:10+08:01", "input is out of range"},  // before year 0 in UTC
      {"9999-12-31T23:59:59-00:01", "input is out of range"},
  };
  for (const auto& c : cases) {
    const auto read = Timestamp::parse_rfc3339(c.text);
    ASSERT_FALSE(read) << c.text;
    EXPECT_EQ(read.error(), c.message) << c.text;
  }
}

TEST(Timestamp, EveryWrittenTextReadsBackToTheSameInstant) {
  for (std::uint32_t nanos : {0u, 250'000'000u, 123'456'000u, 123'456'700u, 999'999'999u}) {
    const Timestamp time(march_first_2025, nanos);
    EXPECT_EQ(Timestamp::parse_rfc3339(time.to_rfc3339()), time);
  }
  const Timestamp now = Timestamp::now();
  EXPECT_EQ(Timestamp::parse_rfc3339(now.to_rfc3339()), now);
}

}  // namespace
}  // namespace pelko::model
