#pragma once
// libcurl, opened on the first exchange rather than linked: with its TLS, LDAP, SSH and RTMP
// libraries it adds over a thousand relocated pages to every start (megabytes, and tens of
// milliseconds on a machine where each fresh page costs microseconds), while most starts make
// no exchange at all.

#include <curl/curl.h>

#include <expected>
#include <string>

namespace pelko::features::update {

struct CurlLibrary {
  decltype(&curl_easy_init) easy_init;
  decltype(&curl_easy_cleanup) easy_cleanup;
  decltype(&curl_easy_setopt) easy_setopt;
  decltype(&curl_easy_perform) easy_perform;
  decltype(&curl_easy_strerror) easy_strerror;
  decltype(&curl_slist_append) slist_append;
  decltype(&curl_slist_free_all) slist_free_all;
};

// The library, opened once and kept for the life of the process as a linked one would be; or
// why it cannot be used (the loader's message).
std::expected<const CurlLibrary*, std::string> curl_library();

}  // namespace pelko::features::update
