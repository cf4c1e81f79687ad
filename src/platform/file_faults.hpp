#pragma once
// A seam for tests: while a FileFaults object lives, the file calls of this
// layer fail where it says, as a full disk or a refused rename would, so that
// failure paths can be reached without root rights or a real full disk; and
// what another process might do in the middle of a write happens right there.
// One at a time; nothing in the program itself creates one.

#include <cstddef>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <optional>

namespace pelko::platform {

class FileFaults {
 public:
  FileFaults();
  FileFaults(const FileFaults&) = delete;
  FileFaults& operator=(const FileFaults&) = delete;
  ~FileFaults();

  // Files directly inside `folder` may take only `free_bytes` more bytes in all.
  void limit_space(const std::filesystem::path& folder, std::size_t free_bytes);
  // Renames onto `target` fail with the error code.
  void refuse_rename_onto(const std::filesystem::path& target, int error);
  // As a write into a file directly inside `folder` begins, `action` runs with the file's path.
  void while_writing_in(const std::filesystem::path& folder, std::function<void(const std::filesystem::path&)> action);

  // Consulted by the file calls: how many of `wanted` bytes the file may take
  // (0: the disk is full), and which error a rename onto `target` meets, if any.
  std::size_t allow_bytes(const std::filesystem::path& file, std::size_t wanted);
  std::optional<int> rename_error(const std::filesystem::path& target);
  // Called by the file calls as a write into the file begins.
  void writing(const std::filesystem::path& file);

 private:
  std::mutex lock_;
  std::map<std::filesystem::path, std::size_t> free_bytes_;
  std::map<std::filesystem::path, int> refused_renames_;
  std::map<std::filesystem::path, std::function<void(const std::filesystem::path&)>> write_actions_;
};

// The faults in force, or none.
FileFaults* active_file_faults();

}  // namespace pelko::platform
