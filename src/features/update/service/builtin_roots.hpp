#pragma once

#include <span>

namespace pelko::features::update {

// The public root certificates the update check trusts by default: PEM text
// built into the executable from the build machine's CA bundle.
std::span<const unsigned char> builtin_root_certificates();

}  // namespace pelko::features::update
