#pragma once
// The user of the desktop program that started the core.

#include <sys/types.h>

#include <optional>
#include <string>

#include "platform/file_rights.hpp"

namespace pelko::core {

// pkexec's PKEXEC_UID; a root desktop program that starts the core as its child names the user
// in PELKO_DESKTOP_UID (pkexec drops that variable, so a user cannot set it). Otherwise the
// core's own user.
uid_t desktop_user_id();

// The rights the core opens that user's files with: none when it runs as that user anyway.
std::optional<platform::FileIdentity> desktop_user_files();

// The user's login name, or the number when the system knows no name for it.
std::string user_name(uid_t user);

}  // namespace pelko::core
