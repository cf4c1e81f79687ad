#pragma once

#include "shell/context.hpp"

namespace pelko::lib {

// Builds the application context on a thread of its own with an 8 MiB stack and joins it.
// A thread that cannot start is a fatal stop; one that fails ends the process with code 101.
shell::Context build_context_on_manifest_thread(shell::AssetSet assets);

}  // namespace pelko::lib
