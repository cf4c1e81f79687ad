/*
 * Brings the existing main window forward when the program is launched again.
 */
#include "lib/second_instance.hpp"

#include "lib/window_handlers.hpp"

namespace pelko::lib {

void on_second_instance(shell::App& app, std::vector<std::string> /*args*/, std::string /*cwd*/) {
  show_main_window(app);
}

}  // namespace pelko::lib
