#pragma once

#include <expected>
#include <string>
#include <string_view>

#include "platform/os_error.hpp"

namespace pelko::model {

// The error of every command; the page receives `display()`.
class HostsError {
 public:
  enum class Kind {
    ReadHostsFile,
    WriteHostsFile,
    ParseHostsFile,
    EntryNotFound,
    GroupNotFound,
    InvalidInput,
    NetworkError,
    OpenUrlError,
    IoError,
    Relayed,  // an error another process of the program reported, shown as it was
  };

  static HostsError read_hosts_file(std::string detail) { return {Kind::ReadHostsFile, std::move(detail)}; }
  static HostsError write_hosts_file(std::string detail) { return {Kind::WriteHostsFile, std::move(detail)}; }
  static HostsError parse_hosts_file(std::string detail) { return {Kind::ParseHostsFile, std::move(detail)}; }
  static HostsError entry_not_found(std::string id) { return {Kind::EntryNotFound, std::move(id)}; }
  static HostsError group_not_found(std::string id) { return {Kind::GroupNotFound, std::move(id)}; }
  static HostsError invalid_input(std::string detail) { return {Kind::InvalidInput, std::move(detail)}; }
  static HostsError network(std::string detail) { return {Kind::NetworkError, std::move(detail)}; }
  static HostsError open_url(std::string detail) { return {Kind::OpenUrlError, std::move(detail)}; }
  static HostsError io(const platform::IoError& error) { return {Kind::IoError, error.text()}; }
  static HostsError relayed(std::string display) { return {Kind::Relayed, std::move(display)}; }

  // The same error with `more` after its detail.
  HostsError followed_by(std::string_view more) const { return {kind_, detail_ + std::string(more)}; }

  Kind kind() const { return kind_; }
  const std::string& detail() const { return detail_; }
  // The kind's prefix followed by the detail: "Group not found: 7f3c…".
  std::string display() const;

  friend bool operator==(const HostsError&, const HostsError&) = default;

 private:
  HostsError(Kind kind, std::string detail) : kind_(kind), detail_(std::move(detail)) {}

  Kind kind_;
  std::string detail_;
};

template <class T>
using HostsResult = std::expected<T, HostsError>;

}  // namespace pelko::model
