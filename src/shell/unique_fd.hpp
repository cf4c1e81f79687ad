#pragma once

#include "platform/unique_fd.hpp"

namespace pelko::shell {

using platform::UniqueFd;

}  // namespace pelko::shell
