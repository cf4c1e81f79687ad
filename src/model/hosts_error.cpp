/*
 * Renders a command error for the page as a fixed English prefix chosen by its kind, followed by
 * its detail.
 */
#include "model/hosts_error.hpp"

#include <string_view>

namespace pelko::model {
namespace {

std::string_view prefix(HostsError::Kind kind) {
  switch (kind) {
    case HostsError::Kind::ReadHostsFile: return "Failed to read hosts file: ";
    case HostsError::Kind::WriteHostsFile: return "Failed to write hosts file: ";
    case HostsError::Kind::ParseHostsFile: return "Failed to parse hosts file: ";
    case HostsError::Kind::EntryNotFound: return "Entry not found: ";
    case HostsError::Kind::GroupNotFound: return "Group not found: ";
    case HostsError::Kind::InvalidInput: return "Invalid input: ";
    case HostsError::Kind::NetworkError: return "Network error: ";
    case HostsError::Kind::OpenUrlError: return "Failed to open URL: ";
    case HostsError::Kind::IoError: return "IO error: ";
    // A relayed detail is already another process's full display text, so no prefix is added.
    case HostsError::Kind::Relayed: return "";
  }
  // Reached only for a value outside the listed kinds.
  return "";
}

}  // namespace

std::string HostsError::display() const { return std::string(prefix(kind_)) + detail_; }

}  // namespace pelko::model
