/*
 * Works out which user the core serves, that user's name, and the file identity the core uses for
 * that user's files.
 */
#include "core/desktop_user.hpp"

#include <unistd.h>

#include "platform/user_account.hpp"

namespace pelko::core {

uid_t desktop_user_id() {
  if (auto user = platform::user_id_in_environment("PKEXEC_UID")) return *user;
  // Only a root core honours PELKO_DESKTOP_UID; without root the variable is ignored and the real
  // user id is used.
  if (::geteuid() == 0) {
    if (auto user = platform::user_id_in_environment("PELKO_DESKTOP_UID")) return *user;
  }
  return ::getuid();
}

std::optional<platform::FileIdentity> desktop_user_files() {
  const uid_t user = desktop_user_id();
  // A core without root cannot take on another identity, and a root user needs none.
  if (::geteuid() != 0 || user == 0) return std::nullopt;
  // A user the system does not know gets no group's rights.
  constexpr gid_t no_group = 65534;
  const auto account = platform::user_account(user);
  return platform::FileIdentity{user, account ? account->gid : no_group};
}

std::string user_name(uid_t user) {
  const auto account = platform::user_account(user);
  return account ? account->name : std::to_string(user);
}

}  // namespace pelko::core
