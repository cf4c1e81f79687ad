#pragma once
// Native message boxes, answered asynchronously; the page's confirm() becomes one of them.

#include <functional>
#include <string>

#include "shell/plugin.hpp"

namespace pelko::shell {

enum class MessageKind { info, warning, error };

struct MessageDialogSpec {
  std::string title;
  std::string message;
  MessageKind kind = MessageKind::info;
};

class Dialog final : public Plugin {
 public:
  using Answer = std::function<void(bool accepted)>;

  std::string_view name() const override { return "dialog"; }
  std::string page_script() const override;
  bool handle_command(BuiltinCall& builtin, App& app) override;

  // Yes / No.
  void ask(Window* parent, const MessageDialogSpec& spec, Answer answer);
  // OK / Cancel.
  void confirm(Window* parent, const MessageDialogSpec& spec, Answer answer);
  // OK only; the answer is always true.
  void message(Window* parent, const MessageDialogSpec& spec, Answer answer);
};

}  // namespace pelko::shell
