#pragma once
// Accounts of the system's users, and user ids named by environment variables.

#include <sys/types.h>

#include <optional>
#include <string>
#include <string_view>

namespace pelko::platform {

struct UserAccount {
  uid_t uid;
  gid_t gid;
  std::string name;
  std::string home;
};

// The account of `user`, or none when the system knows no such user.
std::optional<UserAccount> user_account(uid_t user);

// The user id in the environment variable `name`: none when it is unset or not a plain number.
std::optional<uid_t> user_id_in_environment(std::string_view name);

}  // namespace pelko::platform
