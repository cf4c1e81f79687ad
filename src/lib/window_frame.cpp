#include "lib/window_frame.hpp"

namespace pelko::lib {

// An undecorated X11 window has no system frame to extend into its client area.
void extend_main_window_frame(shell::Window& /*window*/) {}

}  // namespace pelko::lib
