#pragma once

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

namespace pelko::testing {

inline constexpr unsigned nobody_uid = 65534;

// Runs `body` in a child process as user and group 65534 with no other groups; returns the
// child's exit status (90 when the switch failed, 99 when it did not exit). Needs root.
template <class Body>
int as_other_user(Body body) {
  const pid_t child = ::fork();
  if (child == 0) {
    if (::setgroups(0, nullptr) != 0 || ::setgid(nobody_uid) != 0 || ::setuid(nobody_uid) != 0) ::_exit(90);
    ::_exit(body());
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 99;
}

}  // namespace pelko::testing
