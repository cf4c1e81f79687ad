#pragma once
// Child processes: started from the search path, output captured, waited for.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files.hpp"

namespace pelko::platform {

struct ProcessOutput {
  std::optional<int> exit_code;  // none when a signal ended the child
  std::optional<int> signal;     // the signal that ended it; none when it exited
  std::string standard_output;   // the bytes as written, unchanged
};

// Runs `program` (an absolute path, or a name looked up on PATH) with `args`, standard input empty and
// standard error discarded, and waits for it to end. Fails only when the child
// cannot be started or waited for; a non-zero exit status is not an error.
IoResult<ProcessOutput> run_and_capture(std::string_view program, const std::vector<std::string>& args);

}  // namespace pelko::platform
