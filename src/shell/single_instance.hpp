#pragma once
// One running instance per user: a later launch hands its arguments and working directory to the
// running one and ends with code 0.

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "shell/plugin.hpp"

namespace pelko::shell {

class SingleInstance final : public Plugin {
 public:
  // Called on the running instance's main loop for each later launch.
  using Callback = std::function<void(App& app, std::vector<std::string> args, std::string cwd)>;

  // A later launch waits up to `wait_limit` for the running instance to handle the hand-over.
  explicit SingleInstance(Callback on_second_instance, std::chrono::milliseconds wait_limit = std::chrono::seconds(30));
  SingleInstance(SingleInstance&&) noexcept;
  ~SingleInstance() override;

  std::string_view name() const override { return "single-instance"; }
  // Hands over and ends the application while an instance of this user exists; fails when that
  // instance does not handle the hand-over in time. Otherwise listens itself.
  PluginInit initialize(App& app) override;

  struct State;

 private:
  std::unique_ptr<State> state_;
};

}  // namespace pelko::shell
