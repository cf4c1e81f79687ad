#pragma once
// Development server and packaging inputs; the running program uses none of them.

#include "shell/context.hpp"

namespace pelko::app_manifest {

shell::DevSettings development_settings();

}  // namespace pelko::app_manifest
