#pragma once
// The system reads a path only up to its first NUL byte, so a path holding one
// names another file than the text says: every file operation refuses it.

#include <expected>
#include <filesystem>

#include "platform/os_error.hpp"

namespace pelko::platform {

inline bool holds_nul(const std::filesystem::path& path) {
  return path.native().find('\0') != std::filesystem::path::string_type::npos;
}

// The refusal of such a path: "path holds a NUL byte".
inline std::unexpected<IoError> refuse_nul_path() { return std::unexpected(IoError::plain("path holds a NUL byte")); }

}  // namespace pelko::platform
