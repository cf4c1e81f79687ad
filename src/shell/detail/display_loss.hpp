#pragma once

namespace pelko::shell::detail {

struct AppCore;

// The display going away (its server ended, the connection cut) ends the application as an
// ordinary exit does, the page finishing first as far as it still can, instead of at once.
void exit_on_display_loss(AppCore& core);

// Whether the display is still there, asked of its server; a lost one starts the exit above.
bool display_answers(AppCore& core);

}  // namespace pelko::shell::detail
