#include <gio/gio.h>
#include <webkit2/webkit2.h>

#include <memory>

#include "shell/detail/app_core.hpp"
#include "shell/detail/gtk_window_parts.hpp"

namespace pelko::shell::detail {

// One wait for the page: its answer or the time limit, whichever comes first, ends the main loop.
struct PageFinishWait {
  PageFinishWait(AppCore& app_core, int exit_code) : core(&app_core), code(exit_code) {}
  ~PageFinishWait() { g_object_unref(call); }
  PageFinishWait(const PageFinishWait&) = delete;
  PageFinishWait& operator=(const PageFinishWait&) = delete;

  void end() {
    if (over) return;
    over = true;
    g_cancellable_cancel(call);
    if (limit != 0) g_source_remove(limit);
    limit = 0;
    core->request_exit(code);
  }

  AppCore* core;
  int code;
  GCancellable* call = g_cancellable_new();
  guint limit = 0;
  bool over = false;
};

namespace {

// The callbacks hold the wait weakly: it goes with the application, whatever is still pending.
using WaitRef = std::weak_ptr<PageFinishWait>;

void forget(gpointer data) { delete static_cast<WaitRef*>(data); }

gboolean on_limit(gpointer data) {
  if (auto wait = static_cast<WaitRef*>(data)->lock()) {
    wait->limit = 0;  // this source ends as it returns
    wait->end();
  }
  return G_SOURCE_REMOVE;
}

void on_answer(GObject* view, GAsyncResult* result, gpointer data) {
  GError* error = nullptr;
  // Whatever the page answered, or why it could not: either way it has done what it could.
  if (JSCValue* value = webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(view), result, &error)) {
    g_object_unref(value);
  }
  if (error != nullptr) g_error_free(error);
  if (auto wait = static_cast<WaitRef*>(data)->lock()) wait->end();
  forget(data);
}

// Runs in the page's own world, so that it sees the page's globals.
constexpr const char* call_by_name =
    "const finish = globalThis[name]; if (typeof finish === 'function') await finish(); return true;";

}  // namespace

void AppCore::exit_after_page_finish(int code) {
  if (finish_wait) return;  // the first request's wait stands
  Window* window = page_finish ? handle.window(page_finish->window_label) : nullptr;
  WebKitWebView* view = window != nullptr ? window->parts().view : nullptr;
  if (view == nullptr || loop == nullptr || exit_code) {
    request_exit(code);
    return;
  }
  auto wait = std::make_shared<PageFinishWait>(*this, code);
  finish_wait = wait;
  wait->limit = g_timeout_add_full(G_PRIORITY_DEFAULT, static_cast<guint>(page_finish->longest.count()), on_limit,
                                   new WaitRef(wait), forget);
  GVariantDict arguments;
  g_variant_dict_init(&arguments, nullptr);
  g_variant_dict_insert(&arguments, "name", "s", page_finish->function_name.c_str());
  webkit_web_view_call_async_javascript_function(view, call_by_name, -1, g_variant_dict_end(&arguments), nullptr,
                                                 nullptr, wait->call, on_answer, new WaitRef(wait));
}

}  // namespace pelko::shell::detail
