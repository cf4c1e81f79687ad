#pragma once
// A folder of this user's own, where no other user can create, replace or open anything: the home
// of the single-instance lock and socket.

#include <expected>
#include <string>
#include <string_view>

namespace pelko::shell {

// Where such folders may be made, in the order they are tried.
struct FolderParents {
  std::string user_runtime;        // the user's runtime folder (XDG_RUNTIME_DIR); empty when unset
  std::string system_runtime;      // only root can create entries here
  std::string shared_temporary;    // anyone can create entries here
};

// The parents of this process: XDG_RUNTIME_DIR, "/run" and "/tmp".
FolderParents folder_parents_of_this_process();

// Opens the folder `name` in the first runtime parent where only `uid` can create entries, or else
// `<name>-<uid>` in the shared temporary folder, creating it with owner-only rights when missing.
// Returns its path. A folder that is a link, is owned by another user or grants group or other
// rights is refused, never used or changed.
std::expected<std::string, std::string> open_private_folder(std::string_view name, unsigned uid,
                                                            const FolderParents& parents);

}  // namespace pelko::shell
