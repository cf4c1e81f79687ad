#pragma once

namespace pelko::lib {

// The program's start: loads the configuration, assembles the application, builds its context
// on the manifest thread and runs the main loop. Ends the process with the loop's exit code.
[[noreturn]] void run();

}  // namespace pelko::lib
