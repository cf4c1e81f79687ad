#include "shell/detail/reply_sink.hpp"

#include <gio/gunixfdlist.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "shell/detail/reply_channel.hpp"

namespace pelko::shell::detail {

namespace {

struct Posted {
  WebKitScriptMessageReply* reply;
  JSCContext* context;
  ReplyForm form;
  WebKitWebView* channel;
  Reply value;
  UniqueFd file;  // the value's text in a sealed file instead, when set
};

// A memory file holding `text`, or -1.
int memory_file_of(const std::string& text) {
  const int fd = memfd_create("pelko-reply", MFD_CLOEXEC);
  if (fd < 0) return -1;
  // With its terminating NUL, which the extension's decoder needs.
  const std::size_t size = text.size() + 1;
  for (std::size_t at = 0; at < size;) {
    const ssize_t written = write(fd, text.c_str() + at, size - at);
    if (written <= 0) {
      close(fd);
      return -1;
    }
    at += static_cast<std::size_t>(written);
  }
  return fd;
}

// Sends the file to the page under a fresh key and answers the call with that key.
void send_through_channel(Posted& posted, int fd) {
  static std::uint64_t last_key = 0;  // main loop only
  const std::string key = std::to_string(++last_key);
  // The answer goes first: the page then knows that its reply is on the way while the web
  // process decodes the file, which takes seconds for a large store.
  JSCValue* marker = jsc_value_new_string(posted.context, (reply_key_marker + key).c_str());
  webkit_script_message_reply_return_value(posted.reply, marker);
  g_object_unref(marker);
  GUnixFDList* files = g_unix_fd_list_new_from_array(&fd, 1);  // takes the descriptor
  webkit_web_view_send_message_to_page(
      posted.channel, webkit_user_message_new_with_fd_list(reply_text_message, g_variant_new("(s)", key.c_str()), files),
      nullptr, nullptr, nullptr);
  g_object_unref(files);
}

// The text in a file sent through the channel; false when the file could not be made, and
// nothing was sent.
bool deliver_through_channel(Posted& posted) {
  const int fd = memory_file_of(*posted.value);
  if (fd < 0) return false;
  std::string().swap(*posted.value);
  send_through_channel(posted, fd);
  return true;
}

void deliver(Posted& posted) {
  if (posted.file) {
    send_through_channel(posted, posted.file.release());
    return;
  }
  if (!posted.value) {
    webkit_script_message_reply_return_error_message(posted.reply, error_text(posted.value.error()).c_str());
    return;
  }
  if (posted.form == ReplyForm::json_text) {
    if (posted.channel != nullptr && deliver_through_channel(posted)) return;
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
  PendingReply(WebKitScriptMessageReply* reply, JSCContext* context, ReplyForm form, WebKitWebView* channel)
      : reply_(webkit_script_message_reply_ref(reply)),
        context_(JSC_CONTEXT(g_object_ref(context))),
        form_(form),
        channel_(channel != nullptr ? WEBKIT_WEB_VIEW(g_object_ref(channel)) : nullptr) {}
  PendingReply(PendingReply&& other) noexcept
      : reply_(std::exchange(other.reply_, nullptr)),
        context_(std::exchange(other.context_, nullptr)),
        form_(other.form_),
        channel_(std::exchange(other.channel_, nullptr)) {}
  PendingReply& operator=(PendingReply&&) = delete;
  ~PendingReply() {
    if (reply_ != nullptr) answer(std::unexpected(nlohmann::json("the command ended without a reply")));
    if (channel_ != nullptr) g_object_unref(channel_);
  }

  void answer(Reply value) { post(std::move(value), UniqueFd()); }
  // Only for a sink made with a channel.
  void answer_file(UniqueFd file) { post(std::string(), std::move(file)); }

 private:
  void post(Reply value, UniqueFd file) {
    if (reply_ == nullptr) return;
    auto* posted = new Posted{std::exchange(reply_, nullptr), std::exchange(context_, nullptr), form_,
                              std::exchange(channel_, nullptr), std::move(value), std::move(file)};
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
          if (done->channel != nullptr) g_object_unref(done->channel);
          delete done;
        });
  }

  WebKitScriptMessageReply* reply_;
  JSCContext* context_;
  ReplyForm form_;
  WebKitWebView* channel_;
};

}  // namespace

std::string error_text(const nlohmann::json& error) {
  return error.is_string() ? error.get<std::string>() : error.dump();
}

ReplySinks make_reply_sinks(WebKitScriptMessageReply* reply, JSCContext* context, ReplyForm form,
                            WebKitWebView* channel) {
  auto pending = std::make_shared<PendingReply>(reply, context, form, channel);
  ReplySinks sinks{[pending](Reply value) { pending->answer(std::move(value)); }, nullptr};
  if (channel != nullptr && form == ReplyForm::json_text) {
    sinks.file = [pending](UniqueFd file) { pending->answer_file(std::move(file)); };
  }
  return sinks;
}

}  // namespace pelko::shell::detail
