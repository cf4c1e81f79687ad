/*
 * Builds and runs the application on GLib's main loop. The Builder collects facilities, typed
 * states and hooks, and build() moves them into a heap AppCore owned by the returned App. It then
 * starts each facility in order, opening the display only when one first needs it. run() queues
 * first_turn to create the window and run the setup hook. Page calls that arrive earlier are held
 * until setup ends, then routed through dispatch. Every exit path records its code through
 * request_exit, which keeps the first code and quits the loop.
 */
#include <glib-unix.h>
#include <gtk/gtk.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <string>
#include <thread>

#include "shell/builder.hpp"
#include "shell/detail/app_core.hpp"
#include "shell/detail/builtin_facilities.hpp"
#include "shell/detail/cpu_rendering.hpp"
#include "shell/detail/display_loss.hpp"
#include "shell/detail/jit_thresholds.hpp"
#include "shell/detail/tray_icon.hpp"
#include "shell/detail/window_factory.hpp"
#include "shell/extension_folder.hpp"
#include "shell/instance_folder.hpp"
#include "shell/permissions.hpp"

namespace pelko::shell {

namespace detail {

AppCore::AppCore(Context app_context) : context(std::move(app_context)) {}

// Trays go first, then windows, then facilities, and the loop reference last. The loop is still
// null when run() returned before creating it.
AppCore::~AppCore() {
  trays.clear();
  windows.clear();
  plugins.clear();
  if (loop != nullptr) g_main_loop_unref(loop);
}

// The error value is a JSON string, so the page sees the message text as it is.
void reject(ReplySink& reply, std::string message) { reply(std::unexpected(nlohmann::json(std::move(message)))); }

// On a failed window or setup hook, the exit code is 101, and setup_done stays false, so held
// calls are never replayed.
void AppCore::first_turn() {
  auto window = create_window(*this, context.window);
  if (!window) {
    std::fprintf(stderr, "error while creating window `%s`: %s\n", context.window.label.c_str(), window.error().c_str());
    request_exit(101);
    return;
  }
  windows.push_back(std::move(*window));
  if (setup) {
    if (auto done = setup(handle); !done) {
      std::fprintf(stderr, "error while running setup hook: %s\n", done.error().c_str());
      request_exit(101);
      return;
    }
  }
  setup_done = true;
  // setup_done is set before the replay, so each replayed call dispatches at once instead of being
  // held again. Moving the list out empties the member before any call runs.
  auto waiting = std::move(calls_before_setup);
  for (auto& call : waiting) call();
}

void AppCore::emit_window_event(Window& window, WindowEvent& event) {
  for (auto& listener : window_listeners) listener(window, event);
}

void AppCore::dispatch(Window& caller, bool local_content, CommandCall call) {
  if (!setup_done) {
    // The window is captured by label, not by reference: by replay time it may be gone, and the
    // call is then rejected.
    calls_before_setup.push_back([this, label = caller.label(), local_content, call = std::move(call)]() mutable {
      if (Window* window = handle.window(label)) {
        dispatch(*window, local_content, std::move(call));
      } else {
        reject(call.reply, "window `" + label + "` is gone");
      }
    });
    return;
  }
  // Calls that are not built-in commands skip the permission check and go straight to the
  // application's handler.
  if (!is_builtin_command(call.name)) {
    if (invoke_handler && invoke_handler(call, handle)) return;
    reject(call.reply, "Command " + call.name + " not found");
    return;
  }
  if (auto allowed = check_permission(context.permissions, call.name, {caller.label(), local_content}); !allowed) {
    reject(call.reply, allowed.error());
    return;
  }
  const std::string_view full = call.name;
  const auto bar = full.find('|');
  // Strips the 7-character prefix: "plugin:window|start_dragging" gives facility "window" and
  // command "start_dragging". A name without '|' yields the rest as facility and an empty command.
  const auto facility = full.substr(7, bar == std::string_view::npos ? std::string_view::npos : bar - 7);
  const auto command = bar == std::string_view::npos ? std::string_view() : full.substr(bar + 1);
  // Facilities sharing a name are tried in turn until one takes the call.
  for (auto& plugin : plugins) {
    if (plugin->name() != facility) continue;
    BuiltinCall builtin{command, caller, call};
    if (plugin->handle_command(builtin, handle)) return;
  }
  reject(call.reply, call.name + " is not supported by this shell");
}

// Erasing destroys the Window, so `window` must not be used afterwards.
void AppCore::forget_window(Window& window) {
  std::erase_if(windows, [&](const auto& owned) { return owned.get() == &window; });
  if (windows.empty()) request_exit(0);
}

void AppCore::request_exit(int code) {
  // The first code wins: a 101 followed by a 0 still exits with 101.
  if (!exit_code) exit_code = code;
  if (loop != nullptr) g_main_loop_quit(loop);
}

}  // namespace detail

namespace {

// While it lives, the signal asks the application to exit with code 0 on its main loop, once the page
// has finished.
class SignalExit {
 public:
  // The GLib handler runs on the main loop, not in signal context. Returning CONTINUE lets a
  // repeated signal ask again, and the source is removed when run() returns.
  SignalExit(int signal, detail::AppCore& core)
      : source_(g_unix_signal_add(
            signal,
            [](gpointer data) -> gboolean {
              static_cast<detail::AppCore*>(data)->exit_after_page_finish(0);
              return G_SOURCE_CONTINUE;
            },
            &core)) {}
  ~SignalExit() { g_source_remove(source_); }
  SignalExit(const SignalExit&) = delete;
  SignalExit& operator=(const SignalExit&) = delete;

 private:
  guint source_;
};

}  // namespace

// Only the App from build() owns the core. AppCore's own handle is made non-owning, so the App
// given to callbacks never frees it.
App::App(detail::AppCore* core, bool owning) : core_(core), owned_(owning ? core : nullptr) {}
App::App(App&& other) noexcept : core_(other.core_), owned_(std::move(other.owned_)) {}
App::~App() = default;

int App::run() {
  // A facility's start-up outcome may already carry an exit code, and then no loop is made.
  if (core_->exit_code) return *core_->exit_code;  // a facility ended the application while it was built
  core_->loop = g_main_loop_new(nullptr, FALSE);
  // A high idle priority makes first_turn the first work of the loop's first turn.
  g_idle_add_full(
      G_PRIORITY_HIGH_IDLE,
      [](gpointer data) -> gboolean {
        static_cast<detail::AppCore*>(data)->first_turn();
        return G_SOURCE_REMOVE;
      },
      core_, nullptr);
  if (!core_->exit_code) {
    // Ended by the session (log-out), its terminal's hang-up or from a terminal: a normal exit, so
    // the tray icon goes too.
    const SignalExit on_term(SIGTERM, *core_), on_interrupt(SIGINT, *core_), on_hangup(SIGHUP, *core_);
    g_main_loop_run(core_->loop);
  }
  return core_->exit_code.value_or(0);
}

// The request lives on the heap until GLib's destroy notify frees it, whether or not the callback
// ran. The exit waits for the page to finish.
void App::exit(int code) {
  struct Request {
    detail::AppCore* core;
    int code;
  };
  // Runs at once on the main thread; from a worker it waits for the main loop.
  g_main_context_invoke_full(
      nullptr, G_PRIORITY_DEFAULT,
      [](gpointer data) -> gboolean {
        const auto& request = *static_cast<Request*>(data);
        request.core->exit_after_page_finish(request.code);
        return G_SOURCE_REMOVE;
      },
      new Request{core_, code}, [](gpointer data) { delete static_cast<Request*>(data); });
}

// The task runs once on the main loop and is freed by the destroy notify.
void App::post(std::move_only_function<void()> task) {
  using Task = std::move_only_function<void()>;
  g_main_context_invoke_full(
      nullptr, G_PRIORITY_DEFAULT,
      [](gpointer data) -> gboolean {
        (*static_cast<Task*>(data))();
        return G_SOURCE_REMOVE;
      },
      new Task(std::move(task)), [](gpointer data) { delete static_cast<Task*>(data); });
}

const Context& App::context() const { return core_->context; }

Window* App::window(std::string_view label) {
  const auto found = std::ranges::find(core_->windows, label, [](const auto& window) { return std::string_view(window->label()); });
  return found == core_->windows.end() ? nullptr : found->get();
}

// The pool is made on first use, once, even with racing threads. hardware_concurrency may report
// 0, so at least 2 threads are used.
TaskPool& App::tasks() {
  std::call_once(core_->pool_made, [this] {
    core_->pool = std::make_unique<TaskPool>(std::max(2u, std::thread::hardware_concurrency()));
  });
  return *core_->pool;
}

// Each tray is numbered by the current count: the first is 0, the next 1.
std::expected<void, std::string> App::add_tray(TrayIconSpec spec) {
  auto tray = detail::TrayIcon::create(*core_, std::move(spec), static_cast<int>(core_->trays.size()));
  if (!tray) return std::unexpected(tray.error());
  core_->trays.push_back(std::move(*tray));
  return {};
}

void* App::find_state(const std::type_index& type) {
  const auto found = std::ranges::find(core_->states, type, &std::pair<std::type_index, std::shared_ptr<void>>::first);
  return found == core_->states.end() ? nullptr : found->second.get();
}

Plugin* App::find_plugin(bool (*matches)(Plugin&)) {
  const auto found = std::ranges::find_if(core_->plugins, [&](const auto& plugin) { return matches(*plugin); });
  return found == core_->plugins.end() ? nullptr : found->get();
}

Builder& Builder::plugin(std::unique_ptr<Plugin> facility) {
  plugins_.push_back(std::move(facility));
  return *this;
}

// A second state of the same type is dropped, and only the first such error is kept; build() then
// fails with it.
Builder& Builder::manage_erased(std::type_index type, std::shared_ptr<void> value) {
  const bool taken = std::ranges::any_of(states_, [&](const auto& entry) { return entry.first == type; });
  if (taken && error_.empty()) error_ = std::string("state of type ") + type.name() + " is already managed";
  if (!taken) states_.emplace_back(type, std::move(value));
  return *this;
}

Builder& Builder::setup(SetupHook hook) {
  setup_ = std::move(hook);
  return *this;
}

Builder& Builder::on_window_event(WindowEventHandler handler) {
  window_listeners_.push_back(std::move(handler));
  return *this;
}

Builder& Builder::invoke_handler(CommandHandler handler) {
  invoke_handler_ = std::move(handler);
  return *this;
}

Builder& Builder::before_exit(PageFinish finish) {
  page_finish_ = std::move(finish);
  return *this;
}

std::expected<App, std::string> Builder::build(Context context) {
  if (!error_.empty()) return std::unexpected(error_);
  // These run before any facility or toolkit starts threads, as they must while the process has
  // one thread.
  detail::prefer_cpu_rendering();
  detail::raise_jit_thresholds();
  detail::interpret_own_scripts();
  App app(new detail::AppCore(std::move(context)), true);
  auto& core = app.core();
  core.states = std::move(states_);
  core.setup = std::move(setup_);
  core.window_listeners = std::move(window_listeners_);
  core.invoke_handler = std::move(invoke_handler_);
  core.page_finish = std::move(page_finish_);
  // The shell's window and application facilities are started, and searched by dispatch, before
  // the application's own.
  core.plugins.push_back(detail::make_window_facility());
  core.plugins.push_back(detail::make_app_facility());
  for (auto& facility : plugins_) core.plugins.push_back(std::move(facility));
  // Drops the moved-from empty pointers.
  plugins_.clear();
  bool display_open = false;
  for (auto& facility : core.plugins) {
    if (facility->needs_display() && !display_open) {
      if (!gtk_init_check(nullptr, nullptr)) return std::unexpected(std::string("cannot open the display"));
      display_open = true;
    }
    auto outcome = facility->initialize(core.handle);
    if (!outcome) return std::unexpected("facility " + std::string(facility->name()) + " failed to start: " + outcome.error());
    // A facility asking to end stops the start-up here: later facilities, the display-loss watch
    // and the folder cleanup are skipped, and run() returns the code.
    if (*outcome) {
      core.exit_code = (*outcome)->exit_code;
      return app;
    }
  }
  if (!display_open && !gtk_init_check(nullptr, nullptr)) return std::unexpected(std::string("cannot open the display"));
  // Needs the display, which is open by this point.
  detail::exit_on_display_loss(core);
  // What instances that ended without cleaning up (killed, crashed, cut off from the display) left.
  remove_ended_instance_folders(g_get_tmp_dir(), ::getuid(), {detail::tray_folder_prefix, extension_folder_prefix});
  return app;
}

}  // namespace pelko::shell
