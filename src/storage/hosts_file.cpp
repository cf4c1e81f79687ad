/*
 * Reads, writes and restores a hosts file. Reads drop a leading UTF-8 byte order mark, and the
 * check before parsing also requires valid UTF-8. apply_hosts renders the groups and returns early
 * when the file already holds that text. Otherwise it runs the caller's before-write hook, copies
 * the old content to a rolling "<path>.bak" and replaces the file. Its AppliedHosts result carries
 * what undo_apply needs to put back both the file and the copy. Each writer holds access.lock for
 * the whole step and touches the files under access.rights through FileRightsScope.
 */
#include "storage/hosts_file.hpp"

#include <cerrno>

#include "parser/hosts_parser.hpp"
#include "platform/file_status.hpp"

namespace pelko::storage {
namespace {

constexpr std::string_view byte_order_mark = "\xEF\xBB\xBF";

// "{path}: {system text}"; where the system refused access, what would let the user through.
std::string path_message(std::string_view path, const platform::IoError& error) {
  std::string message = std::string(path) + ": " + error.text();
  // Only EACCES and EPERM add administrator_rights_note; other errors get just the path and system
  // text.
  if (error.code == EACCES || error.code == EPERM) message += administrator_rights_note;
  return message;
}

// The error with the file it met in front of the system's message; its code is kept.
platform::IoError naming(std::string_view path, const platform::IoError& error) {
  // The code is kept so callers can still tell failures apart after the path is added.
  return platform::IoError{error.code, std::string(path) + ": " + error.message};
}

// For "/etc/hosts" the rolling copy is "/etc/hosts.bak".
std::string rolling_copy_of(const std::string& path) { return path + ".bak"; }

// The rolling copy's bytes when it is a plain file; none when there is none
// (a link or anything else there is replaced by the next copy, not kept).
std::optional<std::string> current_rolling_copy(const std::string& path) {
  // link_status does not follow links, so a link at the copy's path is never read through.
  const auto status = platform::link_status(rolling_copy_of(path));
  if (!status || status->kind != platform::FileKind::Regular) return std::nullopt;
  auto bytes = platform::read_file(rolling_copy_of(path));
  if (!bytes) return std::nullopt;
  return std::move(*bytes);
}

model::HostsResult<void> run_before_write(const BeforeHostsWrite& before_write, const std::optional<std::string>& previous,
                                          std::string_view text) {
  if (!before_write) return {};
  return before_write(previous, text);
}

}  // namespace

std::string_view HostsText::text() const {
  std::string_view all = bytes;
  // Only the bytes are stored; the returned view points into them and is valid while this
  // HostsText lives.
  if (all.starts_with(byte_order_mark)) all.remove_prefix(byte_order_mark.size());
  return all;
}

platform::IoResult<HostsText> read_hosts_text(const std::string& path,
                                              const std::optional<platform::FileIdentity>& rights) {
  auto bytes = [&] {
    // The rights scope covers only the read and ends when the lambda returns.
    const platform::FileRightsScope as(rights);
    return platform::read_text_file(path);
  }();
  if (!bytes) return std::unexpected(std::move(bytes.error()));
  return HostsText{std::move(*bytes)};
}

model::HostsResult<std::vector<model::HostGroup>> parse_hosts_bytes(std::string_view path, std::string bytes) {
  // Bytes that fail the UTF-8 check become a read error naming the path.
  if (auto text = platform::check_utf8(bytes); !text) {
    return std::unexpected(model::HostsError::read_hosts_file(path_message(path, text.error())));
  }
  const HostsText read{std::move(bytes)};
  return parser::parse_hosts(read.text());
}

model::HostsResult<std::vector<model::HostGroup>> load_hosts_file(const std::optional<std::string>& path,
                                                                  std::string_view system_hosts_path) {
  const std::string file = path ? *path : std::string(system_hosts_path);
  if (!platform::path_exists(file)) return std::unexpected(model::HostsError::read_hosts_file("Hosts file not found: " + file));
  auto read = platform::read_file(file);
  if (!read) return std::unexpected(model::HostsError::read_hosts_file(path_message(file, read.error())));
  return parse_hosts_bytes(file, std::move(*read));
}

model::HostsResult<AppliedHosts> apply_hosts(const std::vector<model::HostGroup>& groups, const std::string& path,
                                             const HostsWriteAccess& access, const BeforeHostsWrite& before_write) {
  AppliedHosts applied;
  applied.path = path;
  applied.text = parser::render_hosts(groups);
  // The lock is taken after rendering. The compare, hook, copy and replace then all run under it.
  std::lock_guard hold(access.lock);
  std::optional<std::string> current;
  {
    const platform::FileRightsScope as(access.rights);
    if (platform::path_exists(path)) {
      auto read = platform::read_text_file(path);
      if (!read) return std::unexpected(model::HostsError::read_hosts_file(path_message(path, read.error())));
      // When the same text is already there, nothing is written, the hook does not run and changed
      // stays false, so undo_apply later does nothing.
      if (*read == applied.text) return applied;
      current = std::move(*read);
    }
  }
  // The hook runs inside the lock but outside the rights scope; its failure stops everything
  // before the copy is made.
  if (auto ran = run_before_write(before_write, current, applied.text); !ran) return std::unexpected(ran.error());
  const platform::FileRightsScope as(access.rights);
  if (current) {
    // The copy's old bytes are saved before it is overwritten, so undo can put the copy back too.
    applied.previous_copy = current_rolling_copy(path);
    // The copy must succeed before the file is replaced; a failed copy leaves the hosts file
    // untouched.
    if (auto copied = platform::copy_file_content(path, rolling_copy_of(path)); !copied) {
      return std::unexpected(model::HostsError::write_hosts_file("Backup failed: " +
                                                                 path_message(rolling_copy_of(path), copied.error())));
    }
  }
  // A file that did not exist gets no rolling copy, and previous stays empty, so undo removes the
  // file.
  applied.previous = std::move(current);
  if (auto written = platform::replace_file(path, applied.text, access.staging_folder); !written) {
    return std::unexpected(model::HostsError::write_hosts_file(path_message(path, written.error())));
  }
  applied.changed = true;
  return applied;
}

platform::IoResult<void> write_hosts_text(const std::string& path, std::string_view text,
                                          const HostsWriteAccess& access, const BeforeHostsWrite& before_write) {
  std::lock_guard hold(access.lock);
  // Without a hook the file is not read first.
  if (before_write) {
    std::optional<std::string> previous;
    {
      const platform::FileRightsScope as(access.rights);
      if (platform::path_exists(path)) {
        auto bytes = platform::read_file(path);
        if (!bytes) return std::unexpected(naming(path, bytes.error()));
        previous = std::move(*bytes);
      }
    }
    if (auto ran = before_write(previous, text); !ran) {
      // The hook's error becomes a plain IoError carrying only its detail text.
      return std::unexpected(platform::IoError::plain(ran.error().detail()));
    }
  }
  const platform::FileRightsScope as(access.rights);
  auto written = platform::replace_file(path, text, access.staging_folder);
  if (!written) return std::unexpected(naming(path, written.error()));
  return {};
}

model::HostsResult<void> undo_apply(const AppliedHosts& applied, const HostsWriteAccess& access,
                                    const BeforeHostsWrite& before_write) {
  if (!applied.changed) return {};
  std::lock_guard hold(access.lock);
  if (applied.previous) {
    // The hook sees the reverse step: the applied text as current and the previous text as new. It
    // does not run when undo removes a file that apply created.
    if (auto ran = run_before_write(before_write, applied.text, *applied.previous); !ran) return ran;
  }
  const platform::FileRightsScope as(access.rights);
  auto put_back = applied.previous ? platform::replace_file(applied.path, *applied.previous, access.staging_folder)
                                   : platform::remove_file(applied.path);
  if (!put_back) return std::unexpected(model::HostsError::write_hosts_file(path_message(applied.path, put_back.error())));
  // The rolling copy is only a convenience: failing to put it back loses no hosts text.
  const std::string copy = rolling_copy_of(applied.path);
  // The copy returns to its state before apply: its old bytes are restored, or the copy apply made
  // is removed when there was none.
  if (applied.previous_copy) {
    (void)platform::write_file_atomic(copy, *applied.previous_copy);
  } else if (applied.previous) {
    (void)platform::remove_file(copy);
  }
  return {};
}

}  // namespace pelko::storage
