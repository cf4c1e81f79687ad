/*
 * Builds the product identity from constants. The version text comes from a macro in a
 * build-supplied header and is parsed at compile time. The package information repeats the same
 * name and version text.
 */
#include "app_manifest/identity.hpp"

#include <string>

#include "app_manifest/version.hpp"
#include "pelko_product_version.h"

namespace pelko::app_manifest {
namespace {

constexpr std::string_view product_name = "Pelko Hosts";
constexpr std::string_view version_text = PELKO_VERSION_TEXT;
// parse_version runs at compile time, so a version text that is not MAJOR.MINOR.PATCH stops the
// build at the assertion below. The dereferences of version in product_identity rely on that
// assertion.
constexpr auto version = parse_version(version_text);
static_assert(version.has_value(), "the product version must read as MAJOR.MINOR.PATCH");

}  // namespace

shell::Identity product_identity() {
  return shell::Identity{
      .product_name = std::string{product_name},
      .version = std::string{version_text},
      .version_major = version->major,
      .version_minor = version->minor,
      .version_patch = version->patch,
      .identifier = "com.pelko.hosts",
      .package =
          shell::PackageInfo{
              .name = std::string{product_name},
              .version = std::string{version_text},
              .description = "A hosts file editor for Windows that manages entries in named groups",
              .package_name = "pelko-hosts",
          },
  };
}

}  // namespace pelko::app_manifest
