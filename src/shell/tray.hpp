#pragma once
// The notification-area icon with its menu.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace pelko::shell {

class App;

struct MenuItem {
  std::string id;
  std::string text;
};

enum class MouseButton { left, right, middle };
enum class ButtonState { down, up };
enum class TrayEventKind { click, double_click, enter, move, leave };

struct TrayIconEvent {
  TrayEventKind kind = TrayEventKind::click;
  MouseButton button = MouseButton::left;
  ButtonState state = ButtonState::up;
  std::string tray_id;
};

struct TrayImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;  // width * height * 4 bytes
};

struct TrayIconSpec {
  TrayImage image;
  std::string tooltip;
  std::vector<MenuItem> menu;
  std::function<void(App& app, const std::string& item_id)> on_menu_event;
  // On the stand-in status icon: each press, release and double click. A tray host reports no
  // plain clicks: its primary activation (a left click) arrives as a completed left click, its
  // secondary one (a middle click) as a completed middle click.
  std::function<void(App& app, const TrayIconEvent& event)> on_icon_event;
};

}  // namespace pelko::shell
