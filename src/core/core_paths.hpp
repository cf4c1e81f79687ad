#pragma once

#include "storage/app_paths.hpp"

namespace pelko::core {

// Where the core keeps its files: the build's state folder when it runs as installed, beside its
// executable when it runs from the build tree. Programs it starts are found by absolute path.
storage::AppPaths core_paths();

}  // namespace pelko::core
