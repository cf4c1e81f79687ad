/*
 * Loads libcurl with dlopen on the first request and binds seven functions into a CurlLibrary,
 * which a function-local static keeps for the rest of the process.
 */
#include "features/update/service/curl_library.hpp"

#include <dlfcn.h>

namespace pelko::features::update {
namespace {

// The name the OpenSSL flavour of libcurl has carried since 7.16.
constexpr const char* curl_soname = "libcurl.so.4";

std::string loader_error() {
  const char* message = dlerror();
  return message != nullptr ? message : "unknown loader error";
}

template <typename Function>
bool bind(void* library, const char* name, Function& slot) {
  slot = reinterpret_cast<Function>(dlsym(library, name));
  return slot != nullptr;
}

std::expected<CurlLibrary, std::string> open_curl() {
  // RTLD_NOW resolves the library's symbols at load, so a broken install fails here rather than in
  // the middle of an exchange.
  void* library = dlopen(curl_soname, RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) return std::unexpected(loader_error());
  CurlLibrary curl{};
  const bool complete = bind(library, "curl_easy_init", curl.easy_init) &&
                        bind(library, "curl_easy_cleanup", curl.easy_cleanup) &&
                        bind(library, "curl_easy_setopt", curl.easy_setopt) &&
                        bind(library, "curl_easy_perform", curl.easy_perform) &&
                        bind(library, "curl_easy_strerror", curl.easy_strerror) &&
                        bind(library, "curl_slist_append", curl.slist_append) &&
                        bind(library, "curl_slist_free_all", curl.slist_free_all);
  if (!complete) {
    // The loader's message is taken before dlclose, which may replace it.
    std::string message = loader_error();
    dlclose(library);
    return std::unexpected(std::move(message));
  }
  return curl;
}

}  // namespace

std::expected<const CurlLibrary*, std::string> curl_library() {
  // A failed open is kept as well, so later calls return the same error without retrying.
  static const auto opened = open_curl();  // once, whichever thread asks first
  if (!opened) return std::unexpected(opened.error());
  return &*opened;
}

}  // namespace pelko::features::update
