/*
 * Checks is_throttled at its boundaries and the floor applied by accepted_interval, using
 * timestamps built from one fixed second plus 250 ms. The table shows that elapsed time counts in
 * whole seconds, truncated toward zero. A check is held only while that count is at least 0 and
 * below the interval. Intervals of 2^63 or more never hold, and extreme distances do not overflow.
 */
#include "features/update/service/throttle.hpp"

#include <gtest/gtest.h>

namespace pelko::features::update {
namespace {

constexpr std::int64_t last_second = 1'740'816'930;  // 2025-03-01T08:15:30Z

// `now` as an offset from the last check, in nanoseconds.
model::Timestamp after(std::int64_t nanos) {
  // Works in total nanoseconds so the fraction carries over. For example, 59.9 s after gives 250 +
  // 900 = 1150 ms, which is 60 more seconds and 150 ms, yet still only 59 whole seconds after the
  // last check. last_second times 10^9 is about 1.7e18, below the int64 limit.
  const std::int64_t total = last_second * 1'000'000'000 + 250'000'000 + nanos;
  return {total / 1'000'000'000, static_cast<std::uint32_t>(total % 1'000'000'000)};
}

struct ThrottleCase {
  const char* name;
  std::int64_t elapsed_nanos;
  std::uint64_t interval;
  bool throttled;
};

class Throttle : public ::testing::TestWithParam<ThrottleCase> {};

TEST_P(Throttle, HoldsBackOnlyWithinTheInterval) {
  const model::Timestamp last{last_second, 250'000'000};
  EXPECT_EQ(is_throttled(after(GetParam().elapsed_nanos), last, GetParam().interval), GetParam().throttled);
}

constexpr std::int64_t s = 1'000'000'000;

INSTANTIATE_TEST_SUITE_P(
    Boundaries, Throttle,
    ::testing::Values(ThrottleCase{"ExactlyTheInterval", 3600 * s, 3600, false},
                      ThrottleCase{"OneSecondLess", 3599 * s, 3600, true},
                      ThrottleCase{"FractionBelowTheIntervalTruncates", 3600 * s - 1, 3600, true},
                      ThrottleCase{"FiftyNinePointNineCountsFiftyNine", 59 * s + 900'000'000, 60, true},
                      ThrottleCase{"SameInstant", 0, 3600, true},
                      ThrottleCase{"ClockBackHalfASecondCountsZero", -s / 2, 3600, true},
                      ThrottleCase{"ClockBackPointFourCountsZero", -400'000'000, 3600, true},
                      ThrottleCase{"ClockBackOnePointFiveCountsMinusOne", -3 * s / 2, 3600, false},
                      ThrottleCase{"ClockBackTwoSeconds", -2 * s, 3600, false},
                      ThrottleCase{"IntervalZeroNeverHolds", 0, 0, false},
                      ThrottleCase{"IntervalTwoToTheSixtyThree", 5 * s, 9223372036854775808ull, false},
                      ThrottleCase{"IntervalLargestUnsigned", 5 * s, 18446744073709551615ull, false},
                      ThrottleCase{"IntervalLargestSigned", 5 * s, 9223372036854775807ull, true}),
    [](const auto& test_case) { return std::string(test_case.param.name); });

// These distances lie far outside what int64 seconds can hold. Neither direction may count as
// within the interval.
TEST(Throttle, ExtremeClockDistancesDoNotOverflow) {
  const model::Timestamp far_past{std::numeric_limits<std::int64_t>::min(), 0};
  const model::Timestamp far_future{std::numeric_limits<std::int64_t>::max(), 999'999'999};
  EXPECT_FALSE(is_throttled(far_future, far_past, 9223372036854775807ull));
  EXPECT_FALSE(is_throttled(far_past, far_future, 9223372036854775807ull));
}

// Values below 60 become 60, and all others up to the largest uint64 pass through unchanged.
TEST(AcceptedInterval, RaisesToSixty) {
  EXPECT_EQ(accepted_interval(0), 60u);
  EXPECT_EQ(accepted_interval(30), 60u);
  EXPECT_EQ(accepted_interval(60), 60u);
  EXPECT_EQ(accepted_interval(61), 61u);
  EXPECT_EQ(accepted_interval(18446744073709551615ull), 18446744073709551615ull);
}

}  // namespace
}  // namespace pelko::features::update
