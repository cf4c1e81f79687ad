#include "platform/file_rights.hpp"

#include <sys/fsuid.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace pelko::platform {
namespace {

// The system call itself: the C library's setgroups changes every thread of the process.
int set_thread_groups(const std::vector<gid_t>& groups) {
  return static_cast<int>(::syscall(SYS_setgroups, groups.size(), groups.data()));
}

}  // namespace

FileRightsScope::FileRightsScope(const std::optional<FileIdentity>& identity) {
  if (!identity) return;
  const int count = ::getgroups(0, nullptr);
  previous_groups_.resize(count > 0 ? static_cast<std::size_t>(count) : 0);
  if (count > 0) ::getgroups(count, previous_groups_.data());
  // The group first: changing it needs the file-system rights that the user change gives up.
  previous_gid_ = static_cast<gid_t>(::setfsgid(identity->gid));
  previous_uid_ = static_cast<uid_t>(::setfsuid(identity->uid));
  acting_ = true;
  const bool groups_set = set_thread_groups({identity->gid}) == 0 || ::geteuid() != 0;
  if (static_cast<uid_t>(::setfsuid(static_cast<uid_t>(-1))) != identity->uid ||
      static_cast<gid_t>(::setfsgid(static_cast<gid_t>(-1))) != identity->gid || !groups_set) {
    // Going on would write with more rights than the user has.
    std::fputs("fault: could not take the desktop user's file rights\n", stderr);
    std::abort();
  }
}

FileRightsScope::~FileRightsScope() {
  if (!acting_) return;
  ::setfsuid(previous_uid_);
  ::setfsgid(previous_gid_);
  if (::geteuid() == 0) (void)set_thread_groups(previous_groups_);
}

}  // namespace pelko::platform
