/*
 * Turns the page's dialog commands into modal GTK message dialogs whose answer arrives later.
 * handle_command maps the command name to ask, confirm or message and reads a MessageDialogSpec
 * from the call's JSON arguments. It then passes a callback that writes the result into the call's
 * ReplySink. show_dialog builds the dialog, keeps the answer on the heap tied to the "response"
 * signal, and reports only yes or OK as accepted. page_script replaces window.confirm and
 * window.alert with calls to these same commands, so a page's prompts resolve as promises instead
 * of blocking.
 */
#include <gtk/gtk.h>

#include <memory>

#include "shell/detail/app_core.hpp"
#include "shell/detail/gtk_window_parts.hpp"
#include "shell/dialog.hpp"

namespace pelko::shell {

namespace {

// Picks the button set in show_dialog; ok is also the only choice whose icon follows the spec's
// kind, the others show a question icon.
enum class Buttons { yes_no, ok_cancel, ok };

// info leaves the switch instead of returning inside it, so the function ends in a return on every
// path.
GtkMessageType message_type(MessageKind kind) {
  switch (kind) {
    case MessageKind::warning:
      return GTK_MESSAGE_WARNING;
    case MessageKind::error:
      return GTK_MESSAGE_ERROR;
    case MessageKind::info:
      break;
  }
  return GTK_MESSAGE_INFO;
}

void show_dialog(Window* parent, const MessageDialogSpec& spec, Buttons buttons, Dialog::Answer answer) {
  // With no parent, or a parent without a GtkWindow, the dialog opens with no transient owner.
  GtkWindow* owner = parent != nullptr && parent->parts().window != nullptr ? GTK_WINDOW(parent->parts().window) : nullptr;
  const GtkButtonsType type = buttons == Buttons::yes_no      ? GTK_BUTTONS_YES_NO
                              : buttons == Buttons::ok_cancel ? GTK_BUTTONS_OK_CANCEL
                                                              : GTK_BUTTONS_OK;
  // The "%s" format keeps any '%' in the message from being read as a format directive.
  GtkWidget* dialog = gtk_message_dialog_new(owner, static_cast<GtkDialogFlags>(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT),
                                             buttons == Buttons::ok ? message_type(spec.kind) : GTK_MESSAGE_QUESTION,
                                             type, "%s", spec.message.c_str());
  if (!spec.title.empty()) gtk_window_set_title(GTK_WINDOW(dialog), spec.title.c_str());
  // The answer's lifetime is tied to the signal connection: the notify passed to
  // g_signal_connect_data deletes it, so it is freed even if no response ever comes.
  auto* pending = new Dialog::Answer(std::move(answer));
  g_signal_connect_data(
      dialog, "response",
      G_CALLBACK(+[](GtkDialog* self, gint response, gpointer data) {
        // The answer is moved to a local first, because destroying the widget deletes the stored
        // one.
        const auto reply = std::move(*static_cast<Dialog::Answer*>(data));
        gtk_widget_destroy(GTK_WIDGET(self));  // frees the stored answer through the closure's notify
        // No, Cancel and closing the dialog all report false.
        if (reply) reply(response == GTK_RESPONSE_YES || response == GTK_RESPONSE_OK);
      }),
      pending, [](gpointer data, GClosure*) { delete static_cast<Dialog::Answer*>(data); }, G_CONNECT_DEFAULT);
  gtk_widget_show(dialog);
}

// Missing or wrongly typed fields keep their defaults. Non-object args give just the default
// title, an empty message and the default kind. A kind string other than "warning" or "error",
// such as "notice", becomes info.
MessageDialogSpec spec_from(const nlohmann::json& args, const std::string& default_title) {
  MessageDialogSpec spec;
  spec.title = default_title;
  if (!args.is_object()) return spec;
  if (const auto message = args.find("message"); message != args.end() && message->is_string()) spec.message = *message;
  if (const auto title = args.find("title"); title != args.end() && title->is_string()) spec.title = *title;
  if (const auto kind = args.find("kind"); kind != args.end() && kind->is_string()) {
    spec.kind = *kind == "warning" ? MessageKind::warning : *kind == "error" ? MessageKind::error : MessageKind::info;
  }
  return spec;
}

}  // namespace

std::string Dialog::page_script() const {
  // The page's synchronous prompts become native ones whose answer arrives later, as a promise.
  return R"((() => {
  const invoke = (cmd, args) => window.webkit.messageHandlers.invoke.postMessage({ cmd, args });
  const text = (value) => (value === undefined ? '' : String(value));
  window.confirm = (message) => invoke('plugin:dialog|ask', { message: text(message), title: document.title });
  window.alert = (message) => { invoke('plugin:dialog|message', { message: text(message), title: document.title }).catch(() => {}); };
})();)";
}

bool Dialog::handle_command(BuiltinCall& builtin, App& app) {
  using Show = void (Dialog::*)(Window*, const MessageDialogSpec&, Answer);
  Show show = nullptr;
  if (builtin.command == "ask") show = &Dialog::ask;
  if (builtin.command == "confirm") show = &Dialog::confirm;
  if (builtin.command == "message") show = &Dialog::message;
  // Any other command name is left to other handlers.
  if (show == nullptr) return false;
  // Only message replies with the text null; ask and confirm reply with the JSON boolean, e.g.
  // "true" or "false".
  const bool returns_value = show != &Dialog::message;
  auto spec = spec_from(builtin.call.args, app.context().identity.product_name);
  // The sink is held through a shared pointer so every copy of the callback writes to one sink.
  auto reply = std::make_shared<ReplySink>(std::move(builtin.call.reply));
  (this->*show)(&builtin.caller, spec, [reply, returns_value](bool accepted) {
    (*reply)(returns_value ? nlohmann::json(accepted).dump() : std::string("null"));
  });
  return true;
}

void Dialog::ask(Window* parent, const MessageDialogSpec& spec, Answer answer) {
  show_dialog(parent, spec, Buttons::yes_no, std::move(answer));
}

void Dialog::confirm(Window* parent, const MessageDialogSpec& spec, Answer answer) {
  show_dialog(parent, spec, Buttons::ok_cancel, std::move(answer));
}

void Dialog::message(Window* parent, const MessageDialogSpec& spec, Answer answer) {
  show_dialog(parent, spec, Buttons::ok, std::move(answer));
}

}  // namespace pelko::shell
