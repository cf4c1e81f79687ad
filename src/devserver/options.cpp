/*
 * Turns the command line into Options. Each flag except --token takes the next argument as its
 * value, and --listen is parsed into a loopback host and a port. After the loop, the four required
 * settings are checked in turn, and the token is read from its file and held to a length rule and
 * a character rule. The first problem found ends parsing with a message. A flag given twice keeps
 * its last value.
 */
#include "devserver/options.hpp"

#include "devserver/token_file.hpp"

#include <arpa/inet.h>

#include <algorithm>
#include <charconv>
#include <string_view>

namespace pelko::devserver {
namespace {

bool is_loopback(const std::string& host) {
  in_addr v4;
  if (inet_pton(AF_INET, host.c_str(), &v4) == 1) return (ntohl(v4.s_addr) >> 24) == 127;
  return host == "::1";
}

std::expected<void, std::string> parse_listen(std::string_view text, Options& options) {
  // The last colon splits host from port, so the colons inside an IPv6 address stay with the host:
  // "[::1]:8080" gives host "[::1]", which has its brackets stripped to "::1", and port "8080".
  const auto colon = text.rfind(':');
  if (colon == std::string_view::npos) return std::unexpected("--listen needs HOST:PORT");
  std::string host(text.substr(0, colon));
  if (host.size() > 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
  if (!is_loopback(host)) return std::unexpected("--listen accepts loopback addresses only, not " + host);
  const auto port = text.substr(colon + 1);
  int value = 0;
  const auto [end, error] = std::from_chars(port.data(), port.data() + port.size(), value);
  // The whole port text must be digits within 0 to 65535: "80x" fails on the end check and "70000"
  // on the range.
  if (error != std::errc() || end != port.data() + port.size() || value < 0 || value > 65535) {
    return std::unexpected("--listen has no valid port: " + std::string(port));
  }
  options.host = std::move(host);
  options.port = value;
  return {};
}

// The token travels unchanged in an address query, a cookie and a header only when it
// keeps to the characters none of them escapes or splits on.
bool is_plain_token_char(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
         c == '_' || c == '~';
}

}  // namespace

std::expected<Options, std::string> parse_options(std::span<char* const> args) {
  Options options;
  bool listen_given = false;
  std::filesystem::path token_file;
  for (std::size_t i = 1; i < args.size(); ++i) {
    const std::string_view flag = args[i];
    // This is checked before the value, so --token is refused even as the last argument.
    if (flag == "--token") {
      return std::unexpected(
          "--token is refused: every user of the machine can read a command line; put the token in a file only "
          "you may read and give it with --token-file FILE");
    }
    if (i + 1 >= args.size()) return std::unexpected(std::string(flag) + " needs a value");
    const std::string value = args[++i];
    if (flag == "--app-dir") {
      options.app_dir = value;
    } else if (flag == "--system-hosts") {
      options.system_hosts = value;
    } else if (flag == "--listen") {
      if (auto parsed = parse_listen(value, options); !parsed) return std::unexpected(parsed.error());
      listen_given = true;
    } else if (flag == "--token-file") {
      token_file = value;
    } else if (flag == "--assets") {
      options.assets = value;
    } else if (flag == "--update-ca") {
      options.update_ca = value;
    } else {
      return std::unexpected("unknown option " + std::string(flag));
    }
  }
  if (options.app_dir.empty()) return std::unexpected("--app-dir is required");
  if (options.system_hosts.empty()) return std::unexpected("--system-hosts is required");
  if (!listen_given) return std::unexpected("--listen is required");
  if (token_file.empty()) return std::unexpected("--token-file is required");
  auto token = read_token_file(token_file);
  if (!token) return std::unexpected(token.error());
  options.token = std::move(*token);
  if (options.token.size() < 16) return std::unexpected("the token in --token-file needs at least 16 characters");
  if (!std::ranges::all_of(options.token, is_plain_token_char)) {
    return std::unexpected("the token in --token-file may hold only letters, digits and - . _ ~");
  }
  return options;
}

}  // namespace pelko::devserver
