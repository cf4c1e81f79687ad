/*
 * Looks up a user's account with the reentrant getpwuid_r, and parses a user id from an
 * environment variable.
 */
#include "platform/user_account.hpp"

#include <pwd.h>

#include <charconv>
#include <vector>

#include "platform/environment.hpp"

namespace pelko::platform {

std::optional<UserAccount> user_account(uid_t user) {
  // The entry's strings must fit this 16 KiB buffer; when they do not, getpwuid_r fails and the
  // result is none.
  std::vector<char> buffer(16384);
  passwd entry{};
  passwd* found = nullptr;
  if (::getpwuid_r(user, &entry, buffer.data(), buffer.size(), &found) != 0 || found == nullptr) return std::nullopt;
  return UserAccount{found->pw_uid, found->pw_gid, found->pw_name, found->pw_dir};
}

std::optional<uid_t> user_id_in_environment(std::string_view name) {
  const auto text = process_environment(name);
  if (!text || text->empty()) return std::nullopt;
  uid_t user = 0;
  // from_chars takes no sign or leading space, fails on overflow, and the end check rejects
  // trailing text such as "1000x".
  const auto [end, error] = std::from_chars(text->data(), text->data() + text->size(), user);
  if (error != std::errc() || end != text->data() + text->size()) return std::nullopt;
  return user;
}

}  // namespace pelko::platform
