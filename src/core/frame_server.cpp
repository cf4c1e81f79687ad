/*
 * Reads frames in a loop, turns each call's name and JSON arguments into a lib::Invocation and
 * passes it to invoke_handler; replies go back through answer with the call's id. Unreadable
 * frames, frames that are not calls, bad arguments and unknown commands are each answered with an
 * error frame. The loop ends only when the socket reports Closed.
 */
#include "core/frame_server.hpp"

#include <nlohmann/json.hpp>

#include "core_channel/sealed_text.hpp"
#include "lib/dispatch/invoke_handler.hpp"

namespace pelko::core {
namespace {

using core_channel::Frame;
using core_channel::FrameKind;

// The reply's text is moved into the frame: a blocklist's is 100+ MB.
void answer(const core_channel::FrameSocket& socket, std::uint64_t id, lib::Reply reply) {
  // A failed reply's JSON error value is serialized with dump; a successful reply is already JSON
  // text.
  Frame frame{.kind = reply ? FrameKind::value : FrameKind::error, .id = id, .name = {},
              .body = reply ? std::move(*reply) : reply.error().dump(), .body_file = {}};
  // A desktop program that has gone cannot be told; the next receive sees the close.
  (void)socket.send(std::move(frame));
}

void answer_error(const core_channel::FrameSocket& socket, std::uint64_t id, std::string text) {
  answer(socket, id, std::unexpected(nlohmann::json(std::move(text))));
}

std::expected<nlohmann::json, std::string> arguments_of(const Frame& frame) {
  std::optional<core_channel::MappedText> mapped;
  if (frame.body_file) {
    // The mapping is capped at max_call_arguments (256 MiB), and it stays alive in `mapped` while
    // the view into it is parsed.
    auto file = core_channel::map_sealed_text(frame.body_file.get(), max_call_arguments);
    if (!file) return std::unexpected("the call's arguments cannot be read: " + file.error());
    mapped.emplace(std::move(*file));
  }
  const std::string_view text = mapped ? mapped->text() : std::string_view(frame.body);
  // Parsing without exceptions marks bad text as discarded instead of throwing.
  auto args = nlohmann::json::parse(text, nullptr, false);
  if (args.is_discarded()) return std::unexpected(std::string("the call's arguments are not JSON"));
  return args;
}

void run_call(const core_channel::FrameSocket& socket, const lib::CommandTable& table, lib::AppHandle& app,
              Frame frame) {
  auto args = arguments_of(frame);
  if (!args) {
    answer_error(socket, frame.id, std::move(args.error()));
    return;
  }
  // The id is copied out so the reply callback holds it by value rather than through the frame.
  const std::uint64_t id = frame.id;
  lib::Invocation invocation{frame.name, std::move(*args),
                             [&socket, id](lib::Reply reply) { answer(socket, id, std::move(reply)); }, app};
  if (!lib::invoke_handler(invocation, table)) answer_error(socket, id, "Command " + frame.name + " not found");
}

}  // namespace

void serve_frames(const core_channel::FrameSocket& socket, const lib::CommandTable& table, lib::AppHandle& app) {
  for (;;) {
    auto received = socket.receive();
    if (std::holds_alternative<core_channel::Closed>(received)) return;
    if (auto* fault = std::get_if<core_channel::FrameFault>(&received)) {
      // The fault's id is 0 when even the header could not be read.
      answer_error(socket, fault->id, "the call could not be read: " + fault->message);
      continue;
    }
    auto& frame = std::get<Frame>(received);
    if (frame.kind != FrameKind::call) {
      answer_error(socket, frame.id, "the core takes only calls");
      continue;
    }
    run_call(socket, table, app, std::move(frame));
  }
}

}  // namespace pelko::core
