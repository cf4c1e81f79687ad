#include "devserver/http_bridge.hpp"

#include <sys/socket.h>

#include <algorithm>
#include <cstdint>
#include <future>
#include <memory>
#include <iostream>

#include <httplib.h>
#include <nlohmann/json.hpp>

#include "devserver/asset_folder.hpp"
#include "devserver/call_arguments.hpp"
#include "devserver/guarded_server.hpp"
#include "lib/dispatch/invoke_handler.hpp"

namespace pelko::devserver {
namespace {

constexpr const char* token_header = "X-Bridge-Token";
constexpr const char* token_cookie = "pelko_bridge";
constexpr const char* content_security_policy = "default-src 'self'; style-src 'self' 'unsafe-inline'";
// Far above the largest real import, which is a blocklist of some tens of megabytes.
constexpr std::uint64_t max_body_bytes = std::uint64_t{256} << 20;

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

// A body of known size goes out as it is: the library compresses only other bodies.
void send_uncompressed(httplib::Response& response, std::string text, const std::string& content_type) {
  auto body = std::make_shared<const std::string>(std::move(text));
  response.set_content_provider(body->size(), content_type.c_str(),
                                [body](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
                                  return sink.write(body->data() + offset, length);
                                });
}

void send_reply(httplib::Response& response, int status, std::string text) {
  response.status = status;
  send_uncompressed(response, std::move(text), "application/json");
}

// Refused before more is read; the rest of the body stays unread, so the connection ends.
void refuse_large_body(GuardedServer& server, httplib::Response& response) {
  send_reply(response, 413, nlohmann::json("request body is larger than 256 MB").dump());
  response.set_header("Connection", "close");
  server.close_connection_after_reply();
}

}  // namespace

std::expected<void, std::string> HttpBridge::serve() {
  std::optional<AssetFolder> assets;
  if (options_.assets) {
    auto opened = AssetFolder::open(*options_.assets);
    if (!opened) return std::unexpected(std::move(opened.error()));
    assets = std::move(*opened);
  }
  GuardedServer server;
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

  // The body is read into a text of our own (freed once parsed) and the reply is sent from the
  // dispatcher's buffer as it is: no copy, and no compression of a hundred megabytes on loopback.
  const auto invoke = [this](const httplib::Request& request, httplib::Response& response, std::string body) {
    nlohmann::json args = nlohmann::json::object();
    if (!body.empty()) {
      auto parsed = parse_call_arguments(body);
      std::string().swap(body);
      if (!parsed) {
        send_reply(response, 400, nlohmann::json("request body is not JSON").dump());
        return;
      }
      args = std::move(*parsed);
    }
    lib::Reply reply = run_command(request.matches[1], std::move(args), app_, command_lock_);
    send_reply(response, reply ? 200 : 400, reply ? std::move(*reply) : reply.error().dump());
  };
  server.Post(R"(/invoke/(.+))", [invoke, &server](const httplib::Request& request, httplib::Response& response,
                                                   const httplib::ContentReader& read_content) {
    const auto declared_length = request.get_header_value<std::uint64_t>("Content-Length");
    if (declared_length > max_body_bytes) return refuse_large_body(server, response);
    std::string body;
    body.reserve(declared_length);
    bool too_large = false;
    read_content([&](const char* data, std::size_t length) {
      // A body without a declared length (chunked, or up to the end) is counted as it comes.
      too_large = body.size() + length > max_body_bytes;
      if (!too_large) body.append(data, length);
      return !too_large;
    });
    if (too_large) return refuse_large_body(server, response);
    invoke(request, response, std::move(body));
  });
  server.Post(R"(/invoke/(.+))", [invoke](const httplib::Request& request, httplib::Response& response) {
    invoke(request, response, request.body);
  });

  if (assets) {
    server.Get(R"(/.*)", [&assets](const httplib::Request& request, httplib::Response& response) {
      AssetReply reply = assets->serve(request.path);
      response.status = reply.status;
      // Uncompressed too: Brotli at the library's top quality took over a second for the editor's
      // script on every load, far longer than loopback needs to carry it.
      send_uncompressed(response, std::move(reply.body), reply.content_type);
    });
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
  server.lengthen_listen_queue();
  std::cout << "listening on http://" << shown_host << ":" << port << std::endl;
  if (!server.listen_after_bind()) return std::unexpected("stopped serving http://" + shown_host + ":" + std::to_string(port));
  return {};
}

}  // namespace pelko::devserver
