#pragma once
// Who the application is: names, version and the identifier the single-instance guard is keyed on.

#include "shell/context.hpp"

namespace pelko::app_manifest {

shell::Identity product_identity();

}  // namespace pelko::app_manifest
