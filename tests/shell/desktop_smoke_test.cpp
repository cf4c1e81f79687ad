// Runs the real shell with a fixture page under a display: window, asset scheme, policy, bridge,
// permissions and navigation refusal, seen from the page.
#include <gtk/gtk.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <gtest/gtest.h>

#include <optional>

#include "embedded/shell_smoke_assets.hpp"
#include "shell/builder.hpp"
#include "shell/dialog.hpp"
#include "shell/global_shortcut.hpp"
#include "shell/single_instance.hpp"
#include "support/temp_dir.hpp"

// Last: Xlib defines macros that clash with the names above.
#include <X11/Xlib.h>
#include <X11/keysym.h>

namespace pelko::shell {
namespace {

// The page reports the policy it sees, and the test compares that with this value.
constexpr const char* policy = "default-src 'self'; style-src 'self' 'unsafe-inline'";

// Grants four commands, only to windows labelled main. plugin:menu|new is granted but expected to
// be unsupported, so being permitted and being implemented are checked separately.
Context smoke_context() {
  Context context;
  context.identity.product_name = "Smoke";
  context.identity.identifier = "test.pelko.smoke";
  context.window.label = "main";
  context.window.page = "index.html";
  context.window.title = "Smoke window";
  context.window.width = 640;
  context.window.height = 480;
  context.window.decorations = false;
  context.window.transparent = true;
  context.content_security_policy = policy;
  context.assets.files = embedded::shell_smoke_assets();
  context.permissions.commands = {"plugin:window|is_visible", "plugin:app|name", "plugin:menu|new",
                                  "plugin:dialog|ask"};
  context.permissions.rule.window_patterns = {"main"};
  return context;
}

// Filled from callbacks on the GTK main loop and read after run returns; each field backs one
// assertion.
struct Observed {
  bool setup_ran = false;
  bool command_before_setup = false;
  bool main_existed_in_setup = false;
  std::string held_elsewhere_error;
  bool shortcut_pressed = false;
  int close_requests = 0;
  std::optional<std::vector<std::string>> handed_args;
  std::string handed_cwd;
  std::optional<int> second_launch_status;
  std::string question;
  std::optional<nlohmann::json> results;
};

// Answers the first native question with "Yes", as a user would; keeps looking until one shows.
gboolean answer_question(gpointer data) {
  auto& seen = *static_cast<Observed*>(data);
  // gtk_window_list_toplevels returns a new list without taking references on the windows, so only
  // the list is freed, on both return paths. g_object_get hands back a copy of the text, which
  // g_free releases.
  GList* windows = gtk_window_list_toplevels();
  for (GList* item = windows; item != nullptr; item = item->next) {
    if (!GTK_IS_MESSAGE_DIALOG(item->data) || !gtk_widget_get_visible(GTK_WIDGET(item->data))) continue;
    gchar* text = nullptr;
    g_object_get(item->data, "text", &text, nullptr);
    seen.question = text != nullptr ? text : "";
    g_free(text);
    gtk_dialog_response(GTK_DIALOG(item->data), GTK_RESPONSE_YES);
    g_list_free(windows);
    return G_SOURCE_REMOVE;
  }
  g_list_free(windows);
  return G_SOURCE_CONTINUE;
}

// A later launch with arguments, in another folder; ends the loop once it has handed over and ended.
void start_second_launch(App& app, Observed& seen) {
  // Watch is allocated on the heap because the child-watch callback runs after this function
  // returns. The destroy notify deletes it when the source is removed.
  struct Watch {
    App* app;
    Observed* seen;
  };
  gchar* argv[] = {const_cast<gchar*>(PELKO_SECOND_LAUNCH_HELPER), const_cast<gchar*>("--hello"),
                   const_cast<gchar*>("two words"), nullptr};
  GPid child = 0;
  // G_SPAWN_DO_NOT_REAP_CHILD is required for a child watch to receive the status. If spawning
  // fails, the app exits with 4, so run returns non-zero.
  if (!g_spawn_async("/tmp", argv, nullptr, G_SPAWN_DO_NOT_REAP_CHILD, nullptr, nullptr, &child, nullptr)) {
    app.exit(4);
    return;
  }
  g_child_watch_add_full(
      G_PRIORITY_DEFAULT, child,
      [](GPid pid, gint status, gpointer data) {
        auto& watch = *static_cast<Watch*>(data);
        // g_spawn_check_wait_status succeeds only for a normal exit with status 0; any other
        // status is stored as its exit code.
        watch.seen->second_launch_status = g_spawn_check_wait_status(status, nullptr) ? 0 : WEXITSTATUS(status);
        g_spawn_close_pid(pid);
        // The handover and the helper's exit can arrive in either order. Each side quits only once
        // the other has been seen, and the single-instance callback mirrors this check.
        if (watch.seen->handed_args) watch.app->exit(0);
      },
      new Watch{&app, &seen}, [](gpointer data) { delete static_cast<Watch*>(data); });
}

TEST(DesktopSmoke, PageReachesTheShellThroughTheBridge) {
  // The single-instance guard of this run and its later launch only.
  const pelko::testing::TempDir runtime;
  ::chmod(runtime.path().c_str(), 0700);
  ::setenv("XDG_RUNTIME_DIR", runtime.path().c_str(), 1);
  Observed seen;
  Builder builder;
  // Receives the arguments and working folder of a later launch with the same identifier.
  builder.plugin(SingleInstance([&](App& app, std::vector<std::string> args, std::string cwd) {
           seen.handed_args = std::move(args);
           seen.handed_cwd = std::move(cwd);
           if (seen.second_launch_status) app.exit(0);
         }))
      .plugin(Dialog{})
      .plugin(GlobalShortcut{})
      .on_window_event([&](Window& window, WindowEvent& event) {
        // Other events pass through untouched. A close request is refused and the window is hidden
        // instead, which the checks after run confirm.
        if (event.kind() != WindowEventKind::close_requested) return;
        ++seen.close_requests;
        event.prevent_close();
        (void)window.hide();
      })
      .setup([&](App& app) -> std::expected<void, std::string> {
        seen.setup_ran = true;
        // Records whether the main window from the context already exists when setup runs.
        seen.main_existed_in_setup = app.window("main") != nullptr;
        auto* shortcuts = app.plugin<GlobalShortcut>();
        if (shortcuts == nullptr) return std::unexpected(std::string("no global shortcut facility"));
        const HotKey held{XK_F12, modifier_control | modifier_shift};
        // Ctrl+Shift+F12 was grabbed earlier by another X client, so this registration is expected
        // to fail. Its error text is recorded and setup continues.
        if (auto refused = shortcuts->register_hotkey(held); !refused) seen.held_elsewhere_error = refused.error();
        // Alt+H is the key xdotool presses once the page reports. Setup returns the result of this
        // registration, so a failure here becomes setup's error.
        return shortcuts->register_hotkey(HotKey{XK_h, modifier_alt}, [&seen](App& running) {
          seen.shortcut_pressed = true;
          start_second_launch(running, seen);
        });
      })
      .invoke_handler([&](CommandCall& call, App& app) {
        // Flags any command handled before setup, which must not happen.
        if (!seen.setup_ran) seen.command_before_setup = true;
        if (call.name == "echo") {
          // Replies with the arguments as JSON text; the page receives them back as JSON data.
          call.reply(call.args.dump());
        } else if (call.name == "failing") {
          // An unexpected JSON value becomes the error that rejects the page's promise.
          call.reply(std::unexpected(nlohmann::json("it failed")));
        } else if (call.name == "from_worker") {
          // The reply callable is moved into a spawned task, so a reply can be sent after the
          // handler has returned.
          app.tasks().spawn([reply = std::move(call.reply)]() mutable { reply(std::string(R"({"worker":true})")); });
        } else if (call.name == "dropped") {
          // Taken but never answered: the shell must still settle the page's promise.
        } else if (call.name == "done") {
          // "done" carries the results the page collected. After the reply, the shortcut press
          // starts the second launch, which ends the loop.
          seen.results = call.args;
          call.reply(std::string("null"));
          // Now the global shortcut, pressed the way a user would.
          g_spawn_command_line_async("xdotool key alt+h", nullptr);
        } else {
          // Returning false marks the command unknown; the page then sees "Command no_such_command
          // not found".
          return false;
        }
        return true;
      });
  // Another X client holds Ctrl+Shift+F12 before the shell starts.
  Display* other_client = XOpenDisplay(nullptr);
  // This separate connection holds the key grab until run returns. An X server releases a client's
  // grabs when its connection closes, so it must stay open until then.
  ASSERT_NE(other_client, nullptr);
  XGrabKey(other_client, XKeysymToKeycode(other_client, XK_F12), ControlMask | ShiftMask,
           DefaultRootWindow(other_client), False, GrabModeAsync, GrabModeAsync);
  // XSync makes the server apply the grab before the shell starts and tries the same key.
  XSync(other_client, False);

  auto app = builder.build(smoke_context());
  ASSERT_TRUE(app) << app.error();
  // A 30-second watchdog exits with 3, so a stalled page or shortcut fails the test instead of
  // hanging it.
  g_timeout_add_seconds(
      30, [](gpointer data) -> gboolean {
        static_cast<App*>(data)->exit(3);
        return G_SOURCE_REMOVE;
      },
      &*app);
  g_timeout_add(100, answer_question, &seen);
  // run gives 0 only through the exit(0) paths, which need both the handover and the second
  // launch's end.
  ASSERT_EQ(app->run(), 0) << "the page never reported, or the shortcut never fired";
  XCloseDisplay(other_client);
  EXPECT_TRUE(seen.shortcut_pressed);
  EXPECT_EQ(seen.second_launch_status, 0);
  ASSERT_TRUE(seen.handed_args);
  // The handed arguments include the helper's own path. cwd is /tmp, where the helper was spawned,
  // not the test's folder.
  EXPECT_EQ(*seen.handed_args, (std::vector<std::string>{PELKO_SECOND_LAUNCH_HELPER, "--hello", "two words"}));
  EXPECT_EQ(seen.handed_cwd, "/tmp");
  EXPECT_EQ(seen.held_elsewhere_error, "the key combination is already held by another application");

  Window* window = app->window("main");
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->title(), "Smoke window");
  EXPECT_TRUE(window->is_visible());
  // close goes through the close-request handler, which refuses it, so the window stays registered
  // but hidden.
  ASSERT_TRUE(window->close());
  EXPECT_EQ(seen.close_requests, 1);
  EXPECT_EQ(app->window("main"), window) << "a prevented close keeps the window";
  EXPECT_FALSE(window->is_visible());
  ASSERT_TRUE(seen.results);
  const auto& r = *seen.results;
  EXPECT_TRUE(seen.setup_ran);
  EXPECT_TRUE(seen.main_existed_in_setup);
  EXPECT_FALSE(seen.command_before_setup);
  EXPECT_EQ(r["echo"]["ok"], (nlohmann::json{{"text", "hi"}, {"n", 2}}));
  EXPECT_EQ(r["failing"]["error"], "it failed");
  EXPECT_EQ(r["echoAsText"]["ok"], R"({"text":"hé"})");
  EXPECT_EQ(r["failingAsText"]["error"], "it failed");
  EXPECT_EQ(r["unknown"]["error"], "Command no_such_command not found");
  EXPECT_NE(r["refused"]["error"].get<std::string>().find("not allowed"), std::string::npos) << r["refused"];
  EXPECT_EQ(r["visible"]["ok"], true);
  EXPECT_EQ(r["name"]["ok"], "Smoke");
  EXPECT_EQ(r["unsupported"]["error"], "plugin:menu|new is not supported by this shell");
  EXPECT_EQ(r["fromWorker"]["ok"], (nlohmann::json{{"worker", true}}));
  // The "dropped" handler never replied, yet the page's promise still rejects with this text.
  EXPECT_EQ(r["dropped"]["error"], "the command ended without a reply");
  EXPECT_EQ(r["confirmIsNative"], true);
  EXPECT_EQ(seen.question, "Remove the backup?");
  EXPECT_EQ(r["confirmAnswer"]["ok"], true);
  // The refused eval and the policy the page reports show the Content-Security-Policy reached the
  // document. The location shows pages load from the app scheme at localhost.
  EXPECT_EQ(r["evalAllowed"], false);
  EXPECT_EQ(r["policy"], policy);
  EXPECT_EQ(r["fallback"], true);
  EXPECT_EQ(r["location"], "app://localhost/index.html");
}

}  // namespace
}  // namespace pelko::shell
