#pragma once
// Replies: a command's value as compact JSON text, its error as a JSON string
// holding the display text.

#include <string>

#include "lib/dispatch/invocation.hpp"
#include "model/hosts_error.hpp"
#include "model/json_forms.hpp"

namespace pelko::lib {

inline Reply error_reply(std::string text) { return std::unexpected(nlohmann::json(std::move(text))); }

// A reply the command wrote itself.
inline Reply to_reply(Reply&& reply) { return std::move(reply); }

inline Reply to_reply(const model::HostsResult<void>& result) {
  if (!result) return error_reply(result.error().display());
  return std::string("null");
}

template <class T>
Reply to_reply(const model::HostsResult<T>& result) {
  if (!result) return error_reply(result.error().display());
  return model::to_json(*result, model::json::Style::Compact);
}

// The reply of a command that hands its value to `view` under its lock instead of returning a
// copy (`run` is called with that view): large lists are written from where they are kept.
template <class Value, class Run>
Reply reply_from_view(Run&& run) {
  std::string reply;
  const model::HostsResult<void> done =
      run([&](const Value& value) { reply = model::to_json(value, model::json::Style::Compact); });
  if (!done) return error_reply(done.error().display());
  return reply;
}

// A value of a command that cannot fail.
template <class T>
Reply to_reply(const T& value) {
  return model::to_json(value, model::json::Style::Compact);
}

}  // namespace pelko::lib
