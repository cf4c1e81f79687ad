#pragma once

#include <string>

namespace pelko::platform {

// An I/O failure as the user sees it: the system's message and, when the
// system gave one, its error code ("No such file or directory (os error 2)").
struct IoError {
  int code = 0;  // 0: no operating-system code
  std::string message;

  static IoError from_errno(int code);
  static IoError plain(std::string message);

  std::string text() const;
};

}  // namespace pelko::platform
