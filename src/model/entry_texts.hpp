#pragma once

#include <cstdint>
#include <cstring>
#include <string_view>

namespace pelko::model {

// The three texts of a hosts entry in 48 bytes: inline when together they fit
// in 45 bytes (nearly every real line), else in one heap block. Blocklists run
// to a million entries; separate strings would double their memory.
class EntryTexts {
 public:
  EntryTexts() noexcept { clear(); }
  EntryTexts(std::string_view ip, std::string_view hostname, std::string_view comment) { assign(ip, hostname, comment); }
  EntryTexts(const EntryTexts& other) { assign(other.ip(), other.hostname(), other.comment()); }
  EntryTexts(EntryTexts&& other) noexcept {
    std::memcpy(&storage_, &other.storage_, sizeof storage_);
    other.clear();
  }
  EntryTexts& operator=(const EntryTexts& other) {
    if (this != &other) {
      EntryTexts copy(other);
      *this = std::move(copy);
    }
    return *this;
  }
  EntryTexts& operator=(EntryTexts&& other) noexcept {
    if (this != &other) {
      release();
      std::memcpy(&storage_, &other.storage_, sizeof storage_);
      other.clear();
    }
    return *this;
  }
  ~EntryTexts() { release(); }

  std::string_view ip() const noexcept { return {data(), length(0)}; }
  std::string_view hostname() const noexcept { return {data() + length(0), length(1)}; }
  std::string_view comment() const noexcept { return {data() + length(0) + length(1), length(2)}; }

 private:
  static constexpr std::size_t inline_capacity = 45;
  static constexpr unsigned char heap_tag = 0xFF;

  struct Heap {
    char* data;
    std::uint32_t lengths[3];
    char padding[47 - 8 - 12];
    unsigned char tag;
  };
  union Storage {
    unsigned char inline_bytes[48];  // texts, then the three lengths; the last is heap_tag on the heap
    Heap heap;
  };
  static_assert(sizeof(Storage) == 48);

  bool on_heap() const noexcept { return storage_.inline_bytes[47] == heap_tag; }
  const char* data() const noexcept {
    return on_heap() ? storage_.heap.data : reinterpret_cast<const char*>(storage_.inline_bytes);
  }
  std::size_t length(int which) const noexcept {
    return on_heap() ? storage_.heap.lengths[which] : storage_.inline_bytes[inline_capacity + which];
  }
  void clear() noexcept { std::memset(&storage_, 0, sizeof storage_); }
  void release() noexcept {
    if (on_heap()) delete[] storage_.heap.data;
    clear();
  }
  void assign(std::string_view ip, std::string_view hostname, std::string_view comment);

  Storage storage_;
};

}  // namespace pelko::model
