#pragma once
// One indicator in the notification area with its menu; removed when destroyed.

#include <expected>
#include <memory>
#include <string>
#include <string_view>

#include "shell/tray.hpp"

namespace pelko::shell::detail {

struct AppCore;

// Names the folder that holds the icon's image file.
inline constexpr std::string_view tray_folder_prefix = "pelko-tray-";

class TrayIcon {
 public:
  static std::expected<std::unique_ptr<TrayIcon>, std::string> create(AppCore& core, TrayIconSpec spec, int number);
  ~TrayIcon();
  TrayIcon(const TrayIcon&) = delete;
  TrayIcon& operator=(const TrayIcon&) = delete;

  struct Parts;

 private:
  explicit TrayIcon(std::shared_ptr<Parts> parts);
  std::shared_ptr<Parts> parts_;  // shared with bus callbacks, which hold it weakly
};

}  // namespace pelko::shell::detail
