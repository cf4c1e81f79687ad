#pragma once
// The running application: managed state, facilities, windows, tray icons, the task runtime and
// the main loop.

#include <cstdio>
#include <cstdlib>
#include <expected>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>

#include "shell/context.hpp"
#include "shell/plugin.hpp"
#include "shell/task_pool.hpp"
#include "shell/tray.hpp"
#include "shell/window.hpp"

namespace pelko::shell {

namespace detail {
struct AppCore;
}

class App {
 public:
  App(App&& other) noexcept;
  App& operator=(App&&) = delete;
  ~App();

  // Runs the main loop on the calling thread until exit() is called; returns the exit code.
  int run();

  // Ends the main loop with the code, once the page has finished (Builder::before_exit); at once when
  // the loop has not started. Any thread.
  void exit(int code);

  // Runs the task on the main loop: at once on the main thread, later from any other.
  void post(std::move_only_function<void()> task);

  const Context& context() const;

  // The window with the label, or null.
  Window* window(std::string_view label);

  // The managed value of type T, or null when none was registered.
  template <class T>
  T* try_state() {
    return static_cast<T*>(find_state(typeid(T)));
  }
  // The managed value of type T; a missing one is a programming fault and ends the process.
  template <class T>
  T& state() {
    if (T* value = try_state<T>()) return *value;
    std::fprintf(stderr, "fault: no managed state of type %s\n", typeid(T).name());
    std::abort();
  }

  // The registered facility of type P, or null.
  template <std::derived_from<Plugin> P>
  P* plugin() {
    return dynamic_cast<P*>(find_plugin([](Plugin& p) { return dynamic_cast<P*>(&p) != nullptr; }));
  }

  // The async task runtime, made on first use.
  TaskPool& tasks();

  // Builds a tray icon; the application keeps it until it ends.
  std::expected<void, std::string> add_tray(TrayIconSpec spec);

  detail::AppCore& core() { return *core_; }

 private:
  friend struct detail::AppCore;
  friend class Builder;
  explicit App(detail::AppCore* core, bool owning);

  void* find_state(const std::type_index& type);
  Plugin* find_plugin(bool (*matches)(Plugin&));

  detail::AppCore* core_;
  std::unique_ptr<detail::AppCore> owned_;
};

}  // namespace pelko::shell
