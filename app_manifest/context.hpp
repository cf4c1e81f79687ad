#pragma once
// The application context the shell is built from: constant data, assembled once at start.

#include <optional>

#include "shell/context.hpp"

namespace pelko::app_manifest {

// Pure: reads no file and no environment. The asset set is passed through as given.
shell::Context generate_context(shell::AssetSet assets);

// Body of the manifest thread. A failure while building (only memory exhaustion can cause one:
// every parsed value is checked at compile time) writes its report to the standard error stream
// and yields no context; the caller then ends the process.
std::optional<shell::Context> context_thread_main(shell::AssetSet assets) noexcept;

}  // namespace pelko::app_manifest
