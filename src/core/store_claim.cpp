/*
 * Claims the store with an exclusive flock on core.lock in the app folder, then writes the
 * claiming user's id into the file. A second core that fails to lock reads that id back to name
 * the holder in its error. The claim lasts as long as the returned StoreClaim keeps the descriptor
 * open.
 */
#include "core/store_claim.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <optional>

#include "core/desktop_user.hpp"

namespace pelko::core {
namespace {

std::optional<uid_t> holder_of(int fd) {
  char text[32] = {};
  const ssize_t got = ::pread(fd, text, sizeof text - 1, 0);
  // An empty file gives no holder, and so does a file whose holder has locked it but not yet
  // written.
  if (got <= 0) return std::nullopt;
  uid_t user = 0;
  // Only the leading digits are read: "1000\n" gives 1000.
  const auto [end, error] = std::from_chars(text, text + got, user);
  if (error != std::errc()) return std::nullopt;
  return user;
}

}  // namespace

std::expected<StoreClaim, std::string> claim_store(const storage::AppPaths& paths, uid_t user) {
  const auto file = paths.app_dir / "core.lock";
  // O_NOFOLLOW makes the open fail when the name is a symbolic link.
  platform::UniqueFd lock(::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600));
  if (!lock) return std::unexpected("Open " + file.string() + ": " + std::strerror(errno));
  if (::flock(lock.get(), LOCK_EX | LOCK_NB) != 0) {
    // EWOULDBLOCK means another process holds the lock; any other failure is reported as a lock
    // error.
    if (errno != EWOULDBLOCK) return std::unexpected("Lock " + file.string() + ": " + std::strerror(errno));
    const auto holder = holder_of(lock.get());
    return std::unexpected("Pelko Hosts is already running for the user " +
                           (holder ? user_name(*holder) : std::string("who started it first")) +
                           ", and its files can be used by one user at a time. Close it there first.");
  }
  // Truncating first leaves the file holding only this user's id.
  const std::string text = std::to_string(user) + "\n";
  if (::ftruncate(lock.get(), 0) != 0 || ::pwrite(lock.get(), text.data(), text.size(), 0) < 0) {
    return std::unexpected("Write " + file.string() + ": " + std::strerror(errno));
  }
  return StoreClaim(std::move(lock));
}

}  // namespace pelko::core
