#pragma once
// What the indicator library leaves out of its StatusNotifier item on the session bus: it answers
// no primary activation, turns the secondary one into nothing of use, and publishes no tooltip.
// The watch reads those calls off the connection as they arrive and answers them.

#include <functional>
#include <memory>
#include <string>

#include "shell/tray.hpp"

namespace pelko::shell::detail {

class TrayBusWatch {
 public:
  struct State;
  // Watches calls to the item at `item_path`; `on_event` runs on the main loop (its `tray_id`
  // left empty). None without a session bus.
  static std::unique_ptr<TrayBusWatch> start(std::string item_path, std::string tooltip,
                                             std::function<void(TrayIconEvent event)> on_event);
  ~TrayBusWatch();
  TrayBusWatch(const TrayBusWatch&) = delete;
  TrayBusWatch& operator=(const TrayBusWatch&) = delete;

 private:
  explicit TrayBusWatch(std::shared_ptr<State> state) : state_(std::move(state)) {}
  std::shared_ptr<State> state_;
};

// The object path under which the indicator library publishes an indicator id.
std::string indicator_path(const std::string& id);

}  // namespace pelko::shell::detail
