// A shell application with only a tray icon; prints each tray event it receives.
#include <cstdio>

#include "shell/builder.hpp"

int main() {
  using namespace pelko::shell;
  Context context;
  context.identity.identifier = "test.pelko.tray";
  context.window.label = "main";
  // The window stays hidden, so the tray icon is the only way to interact with the helper.
  context.window.visible = false;
  const std::vector<std::uint8_t> rgba(16 * 16 * 4, 200);
  auto app = Builder{}
                 .setup([&](App& running) {
                   // The menu pairs an id with a label; the callback prints only the id, so output
                   // stays ASCII whatever the labels hold.
                   return running.add_tray(TrayIconSpec{
                       TrayImage{16, 16, rgba},
                       "Tray tip",
                       {{"show", "显示窗口 / Show"}, {"flush_dns", "刷新 DNS / Flush DNS"}, {"quit", "退出 / Exit"}},
                       [](App& on, const std::string& id) {
                         std::printf("MENU %s\n", id.c_str());
                         std::fflush(stdout);
                         // Choosing "quit" makes run return 0, which becomes the helper's exit
                         // status.
                         if (id == "quit") on.exit(0);
                       },
                       [](App&, const TrayIconEvent& event) {
                         // Both arrays are indexed by the enum's integer value, so their order has
                         // to match the order of TrayIconEvent's kind and button enums.
                         static constexpr const char* kinds[] = {"click", "double-click", "enter", "move", "leave"};
                         static constexpr const char* buttons[] = {"left", "right", "middle"};
                         std::printf("ICON %s %s %s\n", kinds[static_cast<int>(event.kind)],
                                     buttons[static_cast<int>(event.button)],
                                     event.state == ButtonState::up ? "up" : "down");
                         std::fflush(stdout);
                       }});
                 })
                 .build(context);
  // Exit code 2 tells a setup failure apart from a normal exit after "quit".
  if (!app) {
    std::fprintf(stderr, "build failed: %s\n", app.error().c_str());
    return 2;
  }
  return app->run();
}
