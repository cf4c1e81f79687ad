#pragma once

#include <cstdint>

#include "model/timestamp.hpp"

namespace pelko::features::update {

// The interval the service may ask for is raised to at least this.
inline constexpr std::uint64_t lowest_check_interval_seconds = 60;

// Whether a check at `now` comes too soon after the one at `last_check`. The
// elapsed time counts in whole seconds truncated toward zero, so a clock that
// went back by less than a second still holds the check back, and one that went
// back further never does; the interval compares as a signed 64-bit number.
bool is_throttled(model::Timestamp now, model::Timestamp last_check, std::uint64_t interval_seconds);

// The service's interval raised to the lowest one accepted.
std::uint64_t accepted_interval(std::uint64_t requested_seconds);

}  // namespace pelko::features::update
