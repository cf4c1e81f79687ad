/*
 * Performs one HTTPS POST through the dynamically loaded libcurl. The trusted roots come first,
 * then the easy handle and header list, owned by unique_ptrs whose deleters call back into the
 * loaded library, then options set in order until one fails. The header and body callbacks fill a
 * ReplyProgress that records the status, stops on a 4xx or 5xx status or an oversized body, and
 * collects the body. After the transfer, the flags in ReplyProgress pick which error prefix the
 * result carries.
 */
#include "features/update/service/https_exchange.hpp"

#include <charconv>
#include <memory>
#include <span>

#include "features/update/service/builtin_roots.hpp"
#include "features/update/service/curl_library.hpp"
#include "platform/files.hpp"

namespace pelko::features::update {
namespace {

struct EasyCleanup {
  const CurlLibrary* curl;
  void operator()(CURL* handle) const { curl->easy_cleanup(handle); }
};
struct ListCleanup {
  const CurlLibrary* curl;
  void operator()(curl_slist* list) const { curl->slist_free_all(list); }
};
using EasyHandle = std::unique_ptr<CURL, EasyCleanup>;
using HeaderList = std::unique_ptr<curl_slist, ListCleanup>;

// What has arrived of the reply so far.
struct ReplyProgress {
  long status = 0;
  std::string reason;
  bool headers_complete = false;
  bool refused_status = false;
  bool too_large = false;
  std::string body;
};

bool is_refused_status(long status) { return status >= 400 && status <= 599; }

std::string_view trim_line_end(std::string_view line) {
  while (!line.empty() && (line.back() == '\r' || line.back() == '\n' || line.back() == ' ')) line.remove_suffix(1);
  return line;
}

// Tracks the status line and the end of the final header block; a refused
// status stops the transfer there, before any of the body is read.
std::size_t on_header(char* data, std::size_t size, std::size_t count, void* user) {
  auto& progress = *static_cast<ReplyProgress*>(user);
  const std::size_t length = size * count;
  const std::string_view line = trim_line_end(std::string_view(data, length));
  if (line.starts_with("HTTP/")) {
    // "HTTP/1.1 404 Not Found", "HTTP/2 200"
    const auto space = line.find(' ');
    // For "HTTP/1.1 404 Not Found" the first space is at 8, the code is "404", and the reason
    // starts five past the space at "Not Found". For "HTTP/2 200" the line is too short, so the
    // reason stays empty. A malformed code stores status 0.
    const auto code = space == std::string_view::npos ? std::string_view() : line.substr(space + 1, 3);
    long status = 0;
    const auto [end, error] = std::from_chars(code.data(), code.data() + code.size(), status);
    const bool well_formed = code.size() == 3 && error == std::errc() && end == code.data() + code.size();
    progress.status = well_formed ? status : 0;
    progress.reason = well_formed && line.size() > space + 5 ? std::string(line.substr(space + 5)) : "";
  } else if (line.empty() && progress.status >= 200) {
    // Only a blank line after a final status (200 or above) ends the headers; the blank line of an
    // interim 1xx block is passed over.
    progress.headers_complete = true;
    if (is_refused_status(progress.status)) {
      progress.refused_status = true;
      // Returning less than the length makes libcurl abort the transfer before any body arrives.
      return 0;
    }
  }
  return length;
}

// Stops the transfer once the body would pass the limit, whatever the reply announced.
std::size_t on_body(char* data, std::size_t size, std::size_t count, void* user) {
  auto& progress = *static_cast<ReplyProgress*>(user);
  const std::size_t length = size * count;
  // This is written as a subtraction because body.size() never exceeds the limit: with 1,048,000
  // bytes held, a chunk over 576 bytes is refused.
  if (length > update_reply_body_limit - progress.body.size()) {
    progress.too_large = true;
    return 0;
  }
  progress.body.append(data, length);
  return length;
}

std::string describe(const CurlLibrary& curl, CURLcode code, const char* error_buffer) {
  std::string text = curl.easy_strerror(code);
  const std::string_view detail = trim_line_end(error_buffer);
  if (!detail.empty()) text += " (" + std::string(detail) + ")";
  return text;
}

std::string describe_status(const ReplyProgress& progress) {
  // This is only reached for 400 to 599, so below 500 means a client error.
  std::string text = progress.status < 500 ? "HTTP status client error (" : "HTTP status server error (";
  text += std::to_string(progress.status);
  if (!progress.reason.empty()) text += " " + progress.reason;
  return text + ")";
}

model::HostsError build_error(std::string detail) { return model::HostsError::network("Build update client: " + detail); }

// The roots the exchange trusts: the settings' PEM file, or the built-in bundle.
model::HostsResult<std::string> trusted_roots(const ServiceSettings& settings) {
  if (!settings.trusted_ca_file) {
    const auto bundle = builtin_root_certificates();
    return std::string(reinterpret_cast<const char*>(bundle.data()), bundle.size());
  }
  auto pem = platform::read_file(*settings.trusted_ca_file);
  if (!pem) return std::unexpected(build_error("Read CA file " + settings.trusted_ca_file->string() + ": " + pem.error().text()));
  return std::move(*pem);
}

}  // namespace

model::HostsResult<std::string> post_update_check(const ServiceSettings& settings, std::string_view json_body) {
  auto roots = trusted_roots(settings);
  if (!roots) return std::unexpected(std::move(roots.error()));

  const auto library = curl_library();
  if (!library) return std::unexpected(build_error("the HTTP client library could not be loaded: " + library.error()));
  const CurlLibrary& client = **library;
  EasyHandle handle(client.easy_init(), EasyCleanup{&client});
  if (!handle) return std::unexpected(build_error("the HTTP client could not be created"));

  HeaderList headers(nullptr, ListCleanup{&client});
  for (const std::string& header : {std::string("Content-Type: application/json"), "X-Api-Key: " + settings.api_key}) {
    curl_slist* extended = client.slist_append(headers.get(), header.c_str());
    if (extended == nullptr) return std::unexpected(build_error("out of memory"));
    // libcurl returns the list head, which may be the same pointer. Release comes before reset so
    // the held list is never freed, and on failure the old list stays with headers.
    headers.release();
    headers.reset(extended);
  }

  const std::string url = "https://" + settings.update_host + std::string(update_check_path);
  // curl copies the blob, so it need not outlive the set-up.
  curl_blob roots_blob{roots->data(), roots->size(), CURL_BLOB_COPY};
  ReplyProgress progress;
  char error_buffer[CURL_ERROR_SIZE] = {};

  CURL* curl = handle.get();
  // json_body is passed by pointer with an explicit size, so it need not end in NUL but must live
  // until easy_perform returns, which it does as a parameter.
  CURLcode setup = CURLE_OK;
  // After the first failing option no more are set, and setup keeps that first error.
  const auto set = [&](CURLoption option, auto value) {
    if (setup == CURLE_OK) setup = client.easy_setopt(curl, option, value);
  };
  set(CURLOPT_ERRORBUFFER, error_buffer);
  set(CURLOPT_NOSIGNAL, 1L);
  set(CURLOPT_URL, url.c_str());
  set(CURLOPT_PROTOCOLS_STR, "https");
  set(CURLOPT_POST, 1L);
  set(CURLOPT_POSTFIELDS, json_body.data());
  set(CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(json_body.size()));
  set(CURLOPT_HTTPHEADER, headers.get());
  set(CURLOPT_TIMEOUT_MS, static_cast<long>(settings.time_limit.count()));
  // Only the given roots: no CA file or folder of the system.
  set(CURLOPT_CAINFO, static_cast<const char*>(nullptr));
  set(CURLOPT_CAPATH, static_cast<const char*>(nullptr));
  set(CURLOPT_CAINFO_BLOB, &roots_blob);
  set(CURLOPT_HEADERFUNCTION, on_header);
  set(CURLOPT_HEADERDATA, &progress);
  set(CURLOPT_WRITEFUNCTION, on_body);
  set(CURLOPT_WRITEDATA, &progress);
  // A reply that announces more than the limit is refused before its body is read.
  set(CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(update_reply_body_limit));
  if (setup != CURLE_OK) return std::unexpected(build_error(describe(client, setup, error_buffer)));

  const CURLcode outcome = client.easy_perform(curl);
  // This is checked first because a refused status also makes easy_perform report an aborted
  // write.
  if (progress.refused_status) return std::unexpected(model::HostsError::network("Check update: " + describe_status(progress)));
  // too_large comes from on_body; CURLE_FILESIZE_EXCEEDED comes from an announced size passing
  // CURLOPT_MAXFILESIZE_LARGE.
  if (progress.too_large || outcome == CURLE_FILESIZE_EXCEEDED) {
    return std::unexpected(model::HostsError::network("Parse update response: the reply is larger than 1 MiB"));
  }
  if (outcome != CURLE_OK) {
    // A failure after the header block, such as the time limit running out mid-body, is reported
    // as a parse error; a failure before it is reported as a check error.
    const std::string stage = progress.headers_complete ? "Parse update response: " : "Check update: ";
    return std::unexpected(model::HostsError::network(stage + describe(client, outcome, error_buffer)));
  }
  return std::move(progress.body);
}

}  // namespace pelko::features::update
