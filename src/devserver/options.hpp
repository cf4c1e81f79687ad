#pragma once

#include <expected>
#include <filesystem>
#include <optional>
#include <span>
#include <string>

namespace pelko::devserver {

struct Options {
  std::filesystem::path app_dir;
  std::string system_hosts;
  std::string host;  // a loopback address
  int port = 0;
  std::string token;  // read from the file named by --token-file
  std::optional<std::filesystem::path> assets;
  std::optional<std::filesystem::path> update_ca;
};

// Reads the command line and the token file; the error says what is wrong.
std::expected<Options, std::string> parse_options(std::span<char* const> args);

inline constexpr const char* usage =
    "usage: pelko-hosts-devserver --app-dir DIR --system-hosts FILE --listen 127.0.0.1:PORT --token-file FILE "
    "[--assets DIR] [--update-ca FILE]";

}  // namespace pelko::devserver
