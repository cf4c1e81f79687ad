#include "devserver/http_bridge.hpp"

#include <sys/socket.h>

#include <future>
#include <iostream>

#include <httplib.h>
#include <nlohmann/json.hpp>

#include "lib/dispatch/invoke_handler.hpp"

namespace pelko::devserver {
namespace {

constexpr const char* token_header = "X-Bridge-Token";
constexpr const char* token_cookie = "pelko_bridge";
constexpr const char* content_security_policy = "default-src 'self'; style-src 'self' 'unsafe-inline'";

// Compares without an early exit, so the time taken tells nothing about the token.
bool same_secret(std::string_view given, std::string_view expected) {
  if (expected.empty()) return false;
  unsigned char difference = given.size() == expected.size() ? 0 : 1;
  for (std::size_t i = 0; i < given.size(); ++i) {
    difference |= static_cast<unsigned char>(given[i] ^ expected[i % expected.size()]);
  }
  return difference == 0;
}

std::string cookie_value(const httplib::Request& request, std::string_view name) {
  const std::string cookies = request.get_header_value("Cookie");
  std::string_view rest = cookies;
  while (!rest.empty()) {
    const auto end = rest.find(';');
    std::string_view pair = rest.substr(0, end);
    while (!pair.empty() && pair.front() == ' ') pair.remove_prefix(1);
    if (pair.size() > name.size() && pair.substr(0, name.size()) == name && pair[name.size()] == '=') {
      return std::string(pair.substr(name.size() + 1));
    }
    if (end == std::string_view::npos) break;
    rest.remove_prefix(end + 1);
  }
  return {};
}

lib::Reply run_command(const std::string& name, nlohmann::json args, lib::AppHandle& app, std::mutex& command_lock) {
  std::promise<lib::Reply> promise;
  auto answer = promise.get_future();
  lib::Invocation invocation{name, std::move(args),
                             [promise = std::move(promise)](lib::Reply reply) mutable {
                               promise.set_value(std::move(reply));
                             },
                             app};
  bool handled;
  {
    std::lock_guard serialised(command_lock);
    handled = lib::invoke_handler(invocation);
  }
  if (!handled) return std::unexpected(nlohmann::json("Command " + name + " not found"));
  return answer.get();
}

}  // namespace

std::expected<void, std::string> HttpBridge::serve() {
  httplib::Server server;
  // The library's default adds SO_REUSEPORT, which would let a second server bind the same
  // port and take over part of the connections; a port in use must be refused instead.
  server.set_socket_options([](socket_t socket) {
    const int yes = 1;
    setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  });

  // Pages loaded in a browser cannot add headers to their own asset requests:
  // the document's address carries the token once and a same-site cookie the rest.
  server.set_pre_routing_handler([this](const httplib::Request& request, httplib::Response& response) {
    const bool by_header = same_secret(request.get_header_value(token_header), options_.token);
    const bool page_request = request.method == "GET" && options_.assets.has_value();
    const bool by_query = page_request && same_secret(request.get_param_value("bridge"), options_.token);
    const bool by_cookie = page_request && same_secret(cookie_value(request, token_cookie), options_.token);
    if (!by_header && !by_query && !by_cookie) {
      response.status = 403;
      response.set_content("forbidden", "text/plain");
      return httplib::Server::HandlerResponse::Handled;
    }
    if (by_query) {
      response.set_header("Set-Cookie",
                          std::string(token_cookie) + "=" + options_.token + "; Path=/; HttpOnly; SameSite=Strict");
    }
    response.set_header("Content-Security-Policy", content_security_policy);
    return httplib::Server::HandlerResponse::Unhandled;
  });

  server.Post(R"(/invoke/(.+))", [this](const httplib::Request& request, httplib::Response& response) {
    nlohmann::json args = nlohmann::json::object();
    if (!request.body.empty()) {
      args = nlohmann::json::parse(request.body, nullptr, false);
      if (args.is_discarded()) {
        response.status = 400;
        response.set_content(nlohmann::json("request body is not JSON").dump(), "application/json");
        return;
      }
    }
    const lib::Reply reply = run_command(request.matches[1], std::move(args), app_, command_lock_);
    response.status = reply ? 200 : 400;
    response.set_content(reply ? *reply : reply.error().dump(), "application/json");
  });

  if (options_.assets && !server.set_mount_point("/", options_.assets->string())) {
    return std::unexpected("cannot serve assets from " + options_.assets->string() + ": not a folder");
  }

  const std::string shown_host = options_.host.find(':') == std::string::npos ? options_.host : "[" + options_.host + "]";
  const std::string cannot_listen = "cannot listen on " + shown_host + ":" + std::to_string(options_.port);
  int port = options_.port;
  if (port == 0) {
    port = server.bind_to_any_port(options_.host);
    if (port < 0) return std::unexpected(cannot_listen);
  } else if (!server.bind_to_port(options_.host, port)) {
    return std::unexpected(cannot_listen);
  }
  std::cout << "listening on http://" << shown_host << ":" << port << std::endl;
  if (!server.listen_after_bind()) return std::unexpected("stopped serving http://" + shown_host + ":" + std::to_string(port));
  return {};
}

}  // namespace pelko::devserver
