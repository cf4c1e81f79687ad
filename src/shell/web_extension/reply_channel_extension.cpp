// Loaded by WebKit into the web process: hands each reply that the window sends to the page's
// bridge as the value decoded from the mapped memory file.
#include <gio/gunixfdlist.h>
#include <unistd.h>
#include <webkit2/webkit-web-extension.h>

#include <cstring>

#include "shell/detail/reply_channel.hpp"
#include "shell/web_extension/page_through_display_loss.hpp"

namespace {

using namespace pelko::shell::detail;

// The file's bytes, or null when it cannot be mapped.
GBytes* map_text(int fd) {
  GMappedFile* file = g_mapped_file_new_from_fd(fd, FALSE, nullptr);
  if (file == nullptr) return nullptr;
  GBytes* bytes = g_mapped_file_get_bytes(file);  // keeps the mapping
  g_mapped_file_unref(file);
  return bytes;
}

// The reply decoded here, where the page's heap is: a text of 100+ MB made into a page string
// first would be copied twice more before the page's own decode. Null when the file held no
// JSON text.
JSCValue* decode(JSCContext* context, GBytes* text) {
  if (text == nullptr) return nullptr;
  gsize size = 0;
  const auto* bytes = static_cast<const char*>(g_bytes_get_data(text, &size));
  if (size == 0 || bytes[size - 1] != '\0') return nullptr;
  jsc_context_clear_exception(context);
  JSCValue* value = jsc_value_new_from_json(context, bytes);
  if (value != nullptr && jsc_context_get_exception(context) == nullptr) return value;
  jsc_context_clear_exception(context);
  g_clear_object(&value);
  return nullptr;
}

void hand_to_page(WebKitWebPage* page, const char* key, GBytes* text) {
  G_GNUC_BEGIN_IGNORE_DEPRECATIONS
  WebKitFrame* frame = webkit_web_page_get_main_frame(page);
  G_GNUC_END_IGNORE_DEPRECATIONS
  JSCContext* context = webkit_frame_get_js_context(frame);
  JSCValue* receiver = jsc_context_get_value(context, page_reply_receiver);
  if (jsc_value_is_function(receiver)) {
    JSCValue* value = decode(context, text);
    JSCValue* result = value != nullptr
                           ? jsc_value_function_call(receiver, G_TYPE_STRING, key, JSC_TYPE_VALUE, value, G_TYPE_NONE)
                           : jsc_value_function_call(receiver, G_TYPE_STRING, key, G_TYPE_NONE);
    g_clear_object(&result);
    if (value != nullptr) g_object_unref(value);
  }
  g_object_unref(receiver);
  g_object_unref(context);
}

gboolean on_message(WebKitWebPage* page, WebKitUserMessage* message, gpointer) {
  if (std::strcmp(webkit_user_message_get_name(message), reply_text_message) != 0) return FALSE;
  GVariant* parameters = webkit_user_message_get_parameters(message);
  GUnixFDList* files = webkit_user_message_get_fd_list(message);
  if (parameters == nullptr || !g_variant_is_of_type(parameters, G_VARIANT_TYPE("(s)"))) return TRUE;
  const char* key = nullptr;
  g_variant_get(parameters, "(&s)", &key);
  GBytes* text = nullptr;
  if (files != nullptr && g_unix_fd_list_get_length(files) == 1) {
    const int fd = g_unix_fd_list_get(files, 0, nullptr);
    if (fd >= 0) {
      text = map_text(fd);
      close(fd);
    }
  }
  hand_to_page(page, key, text);
  if (text != nullptr) g_bytes_unref(text);
  return TRUE;
}

void on_page_created(WebKitWebExtension*, WebKitWebPage* page, gpointer) {
  g_signal_connect(page, "user-message-received", G_CALLBACK(on_message), nullptr);
  webkit_web_page_send_message_to_view(page, webkit_user_message_new(reply_channel_ready_message, nullptr), nullptr,
                                       nullptr, nullptr);
}

}  // namespace

extern "C" G_MODULE_EXPORT void webkit_web_extension_initialize(WebKitWebExtension* extension) {
  pelko::shell::web_extension::keep_page_through_display_loss();
  g_signal_connect(extension, "page-created", G_CALLBACK(on_page_created), nullptr);
}
