#include "shell/detail/reply_sink.hpp"

#include <memory>
#include <optional>

namespace pelko::shell::detail {

namespace {

struct Posted {
  WebKitScriptMessageReply* reply;
  JSCContext* context;
  ReplyForm form;
  Reply value;
};

void deliver(Posted& posted) {
  if (!posted.value) {
    webkit_script_message_reply_return_error_message(posted.reply, error_text(posted.value.error()).c_str());
    return;
  }
  if (posted.form == ReplyForm::json_text) {
    JSCValue* text = jsc_value_new_string(posted.context, posted.value->c_str());
    std::string().swap(*posted.value);
    webkit_script_message_reply_return_value(posted.reply, text);
    g_object_unref(text);
    return;
  }
  jsc_context_clear_exception(posted.context);
  JSCValue* value = jsc_value_new_from_json(posted.context, posted.value->c_str());
  if (value == nullptr || jsc_context_get_exception(posted.context) != nullptr) {
    jsc_context_clear_exception(posted.context);
    if (value != nullptr) g_object_unref(value);
    webkit_script_message_reply_return_error_message(posted.reply, "the command's reply is not valid JSON");
    return;
  }
  webkit_script_message_reply_return_value(posted.reply, value);
  g_object_unref(value);
}

// Owns the toolkit reply until it is answered; only the main loop touches the toolkit objects.
class PendingReply {
 public:
  PendingReply(WebKitScriptMessageReply* reply, JSCContext* context, ReplyForm form)
      : reply_(webkit_script_message_reply_ref(reply)), context_(JSC_CONTEXT(g_object_ref(context))), form_(form) {}
  PendingReply(PendingReply&& other) noexcept
      : reply_(std::exchange(other.reply_, nullptr)),
        context_(std::exchange(other.context_, nullptr)),
        form_(other.form_) {}
  PendingReply& operator=(PendingReply&&) = delete;
  ~PendingReply() {
    if (reply_ != nullptr) answer(std::unexpected(nlohmann::json("the command ended without a reply")));
  }

  void answer(Reply value) {
    if (reply_ == nullptr) return;
    auto* posted =
        new Posted{std::exchange(reply_, nullptr), std::exchange(context_, nullptr), form_, std::move(value)};
    g_main_context_invoke_full(
        nullptr, G_PRIORITY_DEFAULT,
        [](gpointer raw) -> gboolean {
          deliver(*static_cast<Posted*>(raw));
          return G_SOURCE_REMOVE;
        },
        posted,
        [](gpointer raw) {
          auto* done = static_cast<Posted*>(raw);
          webkit_script_message_reply_unref(done->reply);
          g_object_unref(done->context);
          delete done;
        });
  }

 private:
  WebKitScriptMessageReply* reply_;
  JSCContext* context_;
  ReplyForm form_;
};

}  // namespace

std::string error_text(const nlohmann::json& error) {
  return error.is_string() ? error.get<std::string>() : error.dump();
}

ReplySink make_reply_sink(WebKitScriptMessageReply* reply, JSCContext* context, ReplyForm form) {
  return [pending = PendingReply(reply, context, form)](Reply value) mutable { pending.answer(std::move(value)); };
}

}  // namespace pelko::shell::detail
