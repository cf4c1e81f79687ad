#include "features/update/service/throttle.hpp"

#include <algorithm>
#include <limits>

namespace pelko::features::update {
namespace {

std::int64_t elapsed_whole_seconds(model::Timestamp now, model::Timestamp last_check) {
  std::int64_t seconds = 0;
  if (__builtin_sub_overflow(now.unix_seconds(), last_check.unix_seconds(), &seconds)) {
    return now.unix_seconds() < last_check.unix_seconds() ? std::numeric_limits<std::int64_t>::min()
                                                          : std::numeric_limits<std::int64_t>::max();
  }
  const auto nanos = static_cast<std::int64_t>(now.subsec_nanos()) - last_check.subsec_nanos();
  // The sub-second part moves a whole count one step toward zero when its sign differs.
  if (seconds > 0 && nanos < 0) return seconds - 1;
  if (seconds < 0 && nanos > 0) return seconds + 1;
  return seconds;
}

}  // namespace

bool is_throttled(model::Timestamp now, model::Timestamp last_check, std::uint64_t interval_seconds) {
  const std::int64_t elapsed = elapsed_whole_seconds(now, last_check);
  // An interval of 2^63 or more reads as negative and so never holds a check back.
  const auto interval = static_cast<std::int64_t>(interval_seconds);
  return elapsed >= 0 && elapsed < interval;
}

std::uint64_t accepted_interval(std::uint64_t requested_seconds) {
  return std::max(requested_seconds, lowest_check_interval_seconds);
}

}  // namespace pelko::features::update
