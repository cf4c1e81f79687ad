#pragma once
// Answers a page call later, from any thread, on the main loop.

#include <webkit2/webkit2.h>

#include "shell/command_call.hpp"

namespace pelko::shell::detail {

// A sink dropped without an answer rejects the call, so the page's promise never hangs.
ReplySink make_reply_sink(WebKitScriptMessageReply* reply, JSCContext* context);

// The page's Error text for an error value: a JSON string as it is, anything else as JSON text.
std::string error_text(const nlohmann::json& error);

}  // namespace pelko::shell::detail
