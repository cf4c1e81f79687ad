#pragma once
// One running instance per user: a later launch hands its arguments and working directory to the
// running one and ends with code 0.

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

  explicit SingleInstance(Callback on_second_instance);
  SingleInstance(SingleInstance&&) noexcept;
  ~SingleInstance() override;

  std::string_view name() const override { return "single-instance"; }
  // Hands over and ends the application when an instance of this user is listening; otherwise
  // listens itself (or, while another instance is still starting, runs on independently).
  PluginInit initialize(App& app) override;

  struct State;

 private:
  std::unique_ptr<State> state_;
};

}  // namespace pelko::shell
