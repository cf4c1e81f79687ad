#pragma once
// System-wide hot keys: a key with modifiers grabbed on the root window of every X11 screen.

#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "shell/plugin.hpp"

namespace pelko::shell {

enum Modifier : std::uint32_t {
  modifier_alt = 1u << 0,
  modifier_control = 1u << 1,
  modifier_shift = 1u << 2,
  modifier_super = 1u << 3,  // the Windows key
};

struct HotKey {
  std::uint64_t keysym = 0;     // X keysym, for example XK_h
  std::uint32_t modifiers = 0;  // Modifier flags

  // From an X keysym name such as "h", "F12" or "1".
  static std::expected<HotKey, std::string> from_keysym_name(std::string_view name, std::uint32_t modifiers);
  // Modifier bits in the upper half, the keysym in the lower.
  std::uint64_t id() const { return (static_cast<std::uint64_t>(modifiers) << 32) | keysym; }
  friend bool operator==(const HotKey&, const HotKey&) = default;
};

enum class ShortcutState { pressed, released };

class GlobalShortcut final : public Plugin {
 public:
  // Receives every press and release of every registered hot key.
  using EventHandler = std::function<void(App& app, const HotKey& hot_key, ShortcutState state)>;
  using PressCallback = std::function<void(App& app)>;

  explicit GlobalShortcut(EventHandler handler = {});
  GlobalShortcut(GlobalShortcut&&) noexcept;
  ~GlobalShortcut() override;

  std::string_view name() const override { return "global-shortcut"; }
  PluginInit initialize(App& app) override;
  bool needs_display() const override { return true; }

  // Grabs the key on every screen with every lock-key variant; a combination another client holds
  // is an error.
  std::expected<void, std::string> register_hotkey(const HotKey& hot_key, PressCallback on_press = {});
  std::expected<void, std::string> unregister_hotkey(const HotKey& hot_key);
  bool is_registered(const HotKey& hot_key) const;

  struct State;

 private:
  std::unique_ptr<State> state_;
};

}  // namespace pelko::shell
