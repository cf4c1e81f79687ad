#pragma once
// Desktop notifications are not offered by this shell; the page is told so.

#include "shell/plugin.hpp"

namespace pelko::shell {

class Notification final : public Plugin {
 public:
  std::string_view name() const override { return "notification"; }
  // Answers the permission queries (never granted); every other command is unsupported.
  bool handle_command(BuiltinCall& builtin, App& app) override;
};

}  // namespace pelko::shell
