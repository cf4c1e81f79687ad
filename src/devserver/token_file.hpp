#pragma once
// The bridge token, read from a file: a command line is open to every user of the machine.

#include <expected>
#include <filesystem>
#include <string>

namespace pelko::devserver {

// The file's text without its line end. Refused with a reason naming `--token-file` when the
// file cannot be read, is no regular file, or may be read by group or others.
std::expected<std::string, std::string> read_token_file(const std::filesystem::path& file);

}  // namespace pelko::devserver
