/*
 * Builds a window's WebKit view and ties it to the application core. A custom scheme answers from
 * the application's assets, a policy handler keeps the view on that origin, and an "invoke"
 * script-message handler turns page messages into CommandCall values for the core's dispatch. One
 * web context per AppCore is shared by its views and may load a reply-channel extension from a
 * copied folder; the extension's ready message lets text replies use that channel. When the page's
 * process ends unexpectedly, a paced timer reloads the window's page URI.
 */
#include <libsoup/soup.h>
#include <unistd.h>

#include <cstring>
#include <memory>
#include <string>

#include "shell/asset_server.hpp"
#include "shell/detail/app_core.hpp"
#include "shell/detail/display_loss.hpp"
#include "shell/detail/gtk_window_parts.hpp"
#include "shell/detail/reply_channel.hpp"
#include "shell/detail/reply_sink.hpp"
#include "shell/extension_module_path.hpp"

namespace pelko::shell::detail {

// The origin must be followed by '/' or end the string, so a longer host sharing the prefix, such
// as the origin plus "x", is rejected, as is null.
bool is_app_uri(const char* uri) {
  return uri != nullptr && std::strncmp(uri, app_origin, std::strlen(app_origin)) == 0 &&
         (uri[std::strlen(app_origin)] == '/' || uri[std::strlen(app_origin)] == '\0');
}

namespace {

void serve_request(WebKitURISchemeRequest* request, gpointer data) {
  // data is the AppCore given at scheme registration; the core owns the context, so it outlives
  // every request.
  const auto& core = *static_cast<AppCore*>(data);
  const char* path = webkit_uri_scheme_request_get_path(request);
  // A request with no path is served as the root.
  auto answer = serve_asset(core.context.assets, core.context.content_security_policy, path != nullptr ? path : "/");
  // The body moves into a heap string handed to the GBytes, which deletes it when the last
  // reference goes; the stream reads it without copying.
  auto* body = new std::string(std::move(answer.body));
  GBytes* bytes = g_bytes_new_with_free_func(body->data(), body->size(), [](gpointer raw) { delete static_cast<std::string*>(raw); }, body);
  GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
  // The length comes from the bytes, so it matches the body exactly.
  WebKitURISchemeResponse* response = webkit_uri_scheme_response_new(stream, static_cast<gint64>(g_bytes_get_size(bytes)));
  webkit_uri_scheme_response_set_status(response, static_cast<guint>(answer.status), nullptr);
  webkit_uri_scheme_response_set_content_type(response, answer.content_type.c_str());
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  for (const auto& [name, value] : answer.headers) soup_message_headers_append(headers, name.c_str(), value.c_str());
  webkit_uri_scheme_response_set_http_headers(response, headers);  // takes the headers
  webkit_uri_scheme_request_finish_with_response(request, response);
  // Finishing the request keeps what WebKit needs, so the local references to response, stream and
  // bytes are released here.
  g_object_unref(response);
  g_object_unref(stream);
  g_bytes_unref(bytes);
}

// Everything but the application's own content stays out: other navigations, new windows, drops.
gboolean decide_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type, gpointer) {
  // Every new-window request is refused, whatever its URI.
  if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
    webkit_policy_decision_ignore(decision);
    return TRUE;
  }
  if (type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) {
    auto* action = webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
    const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
    // A navigation to any other origin, or one with no URI, is dropped in place rather than opened
    // elsewhere.
    if (!is_app_uri(uri)) {
      webkit_policy_decision_ignore(decision);
      return TRUE;
    }
  }
  // Other decision types fall through to WebKit's default handling.
  return FALSE;
}

// A message is the call object, or its JSON text; a call sent as text is answered as text.
gboolean on_message(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply, gpointer data) {
  auto& window = *static_cast<Window*>(data);
  // A string value is treated as JSON text from the page; any other value is the call object and
  // is converted to JSON below.
  const bool as_text = jsc_value_is_string(value);
  // Text replies use the extension channel only after it has announced itself; until then channel
  // stays null.
  WebKitWebView* channel = as_text && window.parts().reply_channel_ready ? window.parts().view : nullptr;
  auto [sink, file_sink] =
      make_reply_sinks(reply, jsc_value_get_context(value), as_text ? ReplyForm::json_text : ReplyForm::value, channel);
  // The destroy handler nulls the view, so a message that arrives after that gets an error reply.
  if (window.parts().view == nullptr) {
    reject(sink, "the window is gone");
    return TRUE;
  }
  // The view's current URI is checked rather than anything in the message, so commands are refused
  // once the page has left the application's origin.
  const bool local = is_app_uri(webkit_web_view_get_uri(window.parts().view));
  if (!local) {
    reject(sink, "commands are accepted only from the application's own content");
    return TRUE;
  }
  auto message = [&] {
    // Both conversions return g_malloc'd text, freed by the unique_ptr; indent 0 gives compact
    // JSON.
    const std::unique_ptr<char, decltype(&g_free)> text(as_text ? jsc_value_to_string(value) : jsc_value_to_json(value, 0),
                                                        &g_free);
    // With exceptions off, bad JSON yields a discarded value, and null text an empty one; neither
    // passes the is_object test below.
    return text ? nlohmann::json::parse(text.get(), nullptr, false) : nlohmann::json();
  }();
  if (!message.is_object() || !message.contains("cmd") || !message["cmd"].is_string()) {
    reject(sink, "a command message is an object with a text `cmd` and an object `args`");
    return TRUE;
  }
  // A missing args becomes an empty object.
  CommandCall call{message["cmd"].get<std::string>(),
                   message.contains("args") ? std::move(message["args"]) : nlohmann::json::object(), std::move(sink),
                   std::move(file_sink)};
  // local is true here, since every non-local message was rejected above.
  window.parts().core->dispatch(window, local, std::move(call));
  return TRUE;
}

gboolean on_user_message(WebKitWebView*, WebKitUserMessage* message, gpointer data) {
  // Other user messages return FALSE so that other handlers can take them.
  if (std::strcmp(webkit_user_message_get_name(message), reply_channel_ready_message) != 0) return FALSE;
  static_cast<Window*>(data)->parts().reply_channel_ready = true;
  return TRUE;
}

// A page whose process crashed or ran out of memory starts again as at launch, in a new process;
// not after the display went, which the page's process needs, and which ended it.
void on_web_process_terminated(WebKitWebView*, WebKitWebProcessTerminationReason reason, gpointer data) {
  auto& parts = static_cast<Window*>(data)->parts();
  // The new process has no reply channel until its extension sends the ready message again.
  parts.reply_channel_ready = false;
  // No restart when the application itself ended the process or a reload is already pending, so
  // repeated crashes queue at most one reload.
  if (reason == WEBKIT_WEB_PROCESS_TERMINATED_BY_API || parts.reload_source != 0) return;
  if (!display_answers(*parts.core)) return;
  // The delay comes from the window's pacer and is passed to g_timeout_add as a millisecond
  // interval.
  const auto pause = parts.restarts.pause_after_end(RestartPacer::Clock::now());
  parts.reload_source = g_timeout_add(
      static_cast<guint>(pause.count()),
      [](gpointer raw) -> gboolean {
        auto& later = static_cast<Window*>(raw)->parts();
        // Cleared first so that a crash during this reload can schedule another.
        later.reload_source = 0;
        // The view or the display may have gone while waiting; raw itself stays valid because
        // ~Window removes a pending source.
        if (later.view != nullptr && display_answers(*later.core)) {
          webkit_web_view_load_uri(later.view, later.page_uri.c_str());
        }
        return G_SOURCE_REMOVE;
      },
      data);
}

// The reply channel's module, in the extensions folder beside the executable or in the installed one.
std::string reply_channel_module() {
  // The executable's own path, read through /proc, so the module is found beside the binary
  // wherever it runs from; on failure an empty path is returned.
  const std::unique_ptr<char, decltype(&g_free)> executable(g_file_read_link("/proc/self/exe", nullptr), &g_free);
  if (!executable) return {};
  const std::unique_ptr<char, decltype(&g_free)> dir(g_path_get_dirname(executable.get()), &g_free);
  return extension_module_path(dir.get(), PELKO_HELPERS_FROM_BINDIR, web_extensions_folder, PELKO_REPLY_CHANNEL_MODULE)
      .string();
}

// One context per application, so that its scheme handler answers from that application's assets.
// Without a module that is safe to load, every reply is a script-message reply.
WebKitWebContext* web_context_of(AppCore& core) {
  // Created by the first view only; later windows of the same core reuse it.
  if (!core.web_context) {
    WebKitWebContext* context = webkit_web_context_new();
    // with_copy_of takes the module path, the user id and the temp directory; when it yields no
    // folder, no extensions directory is set and replies stay on the script-message path.
    if (auto folder = ExtensionFolder::with_copy_of(reply_channel_module(), ::getuid(), g_get_tmp_dir())) {
      core.extension_folder.emplace(std::move(*folder));
      webkit_web_context_set_web_extensions_directory(context, core.extension_folder->path().c_str());
    }
    // The core is the handler's data with no destroy function, and the context lives on the core,
    // so the pointer stays valid for the context's lifetime.
    webkit_web_context_register_uri_scheme(context, app_scheme, serve_request, &core, nullptr);
    // Type-erased in a shared_ptr<void> whose deleter drops the context's reference.
    core.web_context = std::shared_ptr<void>(context, g_object_unref);
  }
  return static_cast<WebKitWebContext*>(core.web_context.get());
}

}  // namespace

WebKitWebView* create_web_view(AppCore& core, Window& window, bool transparent) {
  WebKitUserContentManager* content = webkit_user_content_manager_new();
  // Each plugin's non-empty script is injected into the top frame at document start, before the
  // page's own scripts run.
  for (const auto& plugin : core.plugins) {
    const auto script = plugin->page_script();
    if (script.empty()) continue;
    WebKitUserScript* user_script =
        webkit_user_script_new(script.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                               WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
    webkit_user_content_manager_add_script(content, user_script);
    webkit_user_script_unref(user_script);
  }
  // The handler is connected with the ::invoke detail, matching the name registered next, so page
  // messages to the invoke handler reach on_message.
  g_signal_connect(content, "script-message-with-reply-received::invoke", G_CALLBACK(on_message), &window);
  webkit_user_content_manager_register_script_message_handler_with_reply(content, "invoke", nullptr);

  // Developer tools, script-opened windows, file-URL access and console echo are off, and hardware
  // acceleration is never used.
  WebKitSettings* settings = webkit_settings_new_with_settings(
      "enable-developer-extras", FALSE, "javascript-can-open-windows-automatically", FALSE,
      "allow-file-access-from-file-urls", FALSE, "allow-universal-access-from-file-urls", FALSE,
      "enable-write-console-messages-to-stdout", FALSE, "hardware-acceleration-policy",
      WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER, nullptr);
  auto* view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", web_context_of(core),
                                            "user-content-manager", content, "settings", settings, nullptr));
  // The view holds its own references to settings and content manager, so the local ones are
  // dropped.
  g_object_unref(settings);
  g_object_unref(content);
  // All three handlers get the Window as data; ~Window disconnects them by that pointer.
  g_signal_connect(view, "decide-policy", G_CALLBACK(decide_policy), &window);
  g_signal_connect(view, "user-message-received", G_CALLBACK(on_user_message), &window);
  g_signal_connect(view, "web-process-terminated", G_CALLBACK(on_web_process_terminated), &window);
  // A clear background lets an RGBA window visual show through where the page paints nothing.
  if (transparent) {
    const GdkRGBA clear{0, 0, 0, 0};
    webkit_web_view_set_background_color(view, &clear);
  }
  return view;
}

}  // namespace pelko::shell::detail
