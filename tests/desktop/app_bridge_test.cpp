// The application's assembly inside the real shell, with the real context (window, policy,
// permission set) around a probe page: what the page reaches through the bridge.
#include <glib.h>
#include <sys/stat.h>
#include <unistd.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "app_manifest/context.hpp"
#include "embedded/desktop_probe_assets.hpp"
#include "lib/assemble_app.hpp"
#include "lib/command_bridge.hpp"
#include "shell/global_shortcut.hpp"
#include "support/temp_dir.hpp"

// Last: Xlib defines macros that clash with the names above.
#include <X11/Xlib.h>
#include <X11/keysym.h>

namespace pelko::lib {
namespace {

TEST(AppBridge, PageReachesTheCommandsUnderTheRealPermissionSet) {
  testing::TempDir dir;
  // A copy of the core keeps the program's files beside itself, in the test's folder.
  const auto core = dir / "pelko-hosts-core";
  std::filesystem::copy_file(PELKO_CORE_EXECUTABLE, core);
  // The single-instance guard of this run only, not that of a program running on the machine.
  ::chmod(dir.path().c_str(), 0700);
  ::setenv("XDG_RUNTIME_DIR", dir.path().c_str(), 1);
  // Another X client holds Ctrl+Shift+F12 before the program starts.
  Display* other_client = XOpenDisplay(nullptr);
  ASSERT_NE(other_client, nullptr);
  XGrabKey(other_client, XKeysymToKeycode(other_client, XK_F12), ControlMask | ShiftMask,
           DefaultRootWindow(other_client), False, GrabModeAsync, GrabModeAsync);
  XSync(other_client, False);

  shell::Builder builder;
  assemble_app(builder, AppParts{CoreStarter(core, ::geteuid() == 0, std::nullopt), {}, std::nullopt});
  std::optional<nlohmann::json> results;
  // The probe's report is answered here; everything else goes the program's way.
  builder.invoke_handler(
      [&, commands = make_command_handler({}, std::nullopt)](shell::CommandCall& call, shell::App& app) {
        if (call.name != "report") return commands(call, app);
        results = call.args;
        call.reply(std::string("null"));
        app.exit(0);
        return true;
      });
  auto app = builder.build(app_manifest::generate_context(shell::AssetSet{embedded::desktop_probe_assets(), {}, {}}));
  ASSERT_TRUE(app) << app.error();
  auto* shortcuts = app->plugin<shell::GlobalShortcut>();
  ASSERT_NE(shortcuts, nullptr);
  g_timeout_add_seconds(
      30, [](gpointer data) -> gboolean {
        static_cast<shell::App*>(data)->exit(3);
        return G_SOURCE_REMOVE;
      },
      &*app);
  ASSERT_EQ(app->run(), 0) << "the probe page never reported";
  XCloseDisplay(other_client);

  ASSERT_TRUE(results);
  const auto& r = *results;
  EXPECT_EQ(r["visible"]["ok"], true) << r["visible"];
  EXPECT_EQ(r["setSize"]["error"], "plugin:window|set_size not allowed: the command is not in the permission set");
  ASSERT_TRUE(r["groups"]["ok"].is_array()) << r["groups"];
  EXPECT_EQ(r["groups"]["ok"][0]["name"], "System");
  EXPECT_EQ(r["held"]["error"],
            "Invalid input: Failed to register shortcut: the key combination is already held by another application");
  EXPECT_EQ(r["swapped"], (nlohmann::json{{"ok", nullptr}}));
  EXPECT_EQ(r["invalid"]["error"], "Invalid input: Invalid shortcut: Alt+");
  EXPECT_EQ(r["restored"], (nlohmann::json{{"ok", nullptr}}));
  EXPECT_EQ(r["unknown"]["error"], "Command no_such_command not found");
  EXPECT_EQ(r["stayed"], true) << r["location"];
  // The first swap gave up the saved Alt+H; the refused one holds nothing.
  EXPECT_FALSE(shortcuts->is_registered(shell::HotKey{XK_h, shell::modifier_alt}));
  EXPECT_TRUE(shortcuts->is_registered(shell::HotKey{XK_j, shell::modifier_alt}));
  EXPECT_FALSE(shortcuts->is_registered(shell::HotKey{XK_F12, shell::modifier_control | shell::modifier_shift}));
  shell::Window* window = app->window("main");
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->title(), "Pelko Hosts v1.2.0");
}

}  // namespace
}  // namespace pelko::lib
