/*
 * Builds the shell's context from the manifest pieces, and runs that build as a thread body that
 * turns an escaping standard exception into a printed report and an empty result.
 */
#include "app_manifest/context.hpp"

#include <cstdio>
#include <exception>
#include <string>
#include <utility>

#include "app_manifest/default_icon.hpp"
#include "app_manifest/dev_settings.hpp"
#include "app_manifest/identity.hpp"
#include "app_manifest/permissions.hpp"
#include "app_manifest/window.hpp"

namespace pelko::app_manifest {

shell::Context generate_context(shell::AssetSet assets) {
  // The identity is made first because main_window_config reads its product name and version for
  // the window title; it is moved into the context only after that read.
  shell::Identity identity = product_identity();
  shell::WindowConfig window = main_window_config(identity);
  return shell::Context{
      .identity = std::move(identity),
      .window = std::move(window),
      .content_security_policy = std::string{content_security_policy},
      .assets = std::move(assets),
      .default_icon = default_window_icon(),
      .permissions = main_window_permissions(),
      .dev = development_settings(),
  };
}

std::optional<shell::Context> context_thread_main(shell::AssetSet assets) noexcept {
  try {
    return generate_context(std::move(assets));
  } catch (const std::exception& error) {
    // Only exceptions derived from std::exception are caught; any other kind leaving this noexcept
    // function ends the process.
    std::fprintf(stderr, "building the application context failed: %s\n", error.what());
    return std::nullopt;
  }
}

}  // namespace pelko::app_manifest
