#pragma once
// Answers a page call later, from any thread, on the main loop.

#include <webkit2/webkit2.h>

#include "shell/command_call.hpp"

namespace pelko::shell::detail {

// How a reply reaches the page: as the value itself, or as its JSON text in a string that the
// page decodes. A large value (a blocklist of a million entries) is built in the page's own
// process then, instead of as objects here that WebKit copies over one by one.
enum class ReplyForm { value, json_text };

// The two ways of answering one call; the first one used answers it.
struct ReplySinks {
  ReplySink text;
  FileReplySink file;  // only with a channel, for a reply in JSON text form
};

// Sinks dropped without an answer reject the call, so the page's promise never hangs. With a
// `channel` view, a text reply travels through the view's reply channel (reply_channel.hpp).
ReplySinks make_reply_sinks(WebKitScriptMessageReply* reply, JSCContext* context, ReplyForm form,
                            WebKitWebView* channel = nullptr);

// The page's Error text for an error value: a JSON string as it is, anything else as JSON text.
std::string error_text(const nlohmann::json& error);

}  // namespace pelko::shell::detail
