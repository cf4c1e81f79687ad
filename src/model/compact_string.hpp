/*
 * Keeps a text in a 16-byte union whose last byte tells the form: a size from 0 to 15 means the
 * bytes sit inline, heap_tag means a heap block with a 32-bit size. Copies allocate anew through
 * assign, moves hand the bytes over and leave the source an empty inline text, and release frees
 * any block before zeroing. Every reader goes through view, which picks the form from that byte.
 */
#pragma once

#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <string_view>

namespace pelko::model {

// An immutable text in 16 bytes: up to 15 bytes inline, longer ones on the heap.
// Hosts lists run to millions of entries; std::string would double their memory.
class CompactString {
 public:
  CompactString() noexcept { clear_inline(); }
  CompactString(std::string_view text) { assign(text); }  // NOLINT: implicit like std::string
  CompactString(const char* text) : CompactString(std::string_view(text)) {}
  CompactString(const std::string& text) : CompactString(std::string_view(text)) {}

  // A copy never shares a heap block: assign allocates its own when the text is longer than 15
  // bytes.
  CompactString(const CompactString& other) { assign(other.view()); }
  CompactString(CompactString&& other) noexcept {
    // The whole union is moved byte for byte, so ownership of a heap block passes here; clearing
    // the source keeps its destructor from freeing it.
    std::memcpy(&storage_, &other.storage_, sizeof storage_);
    other.clear_inline();
  }
  CompactString& operator=(const CompactString& other) {
    if (this != &other) {
      // Copy then swap: if the allocation throws, this text is left as it was, and the old storage
      // is freed by the copy's destructor.
      CompactString copy(other);
      swap(copy);
    }
    return *this;
  }
  CompactString& operator=(CompactString&& other) noexcept {
    if (this != &other) {
      release();
      std::memcpy(&storage_, &other.storage_, sizeof storage_);
      other.clear_inline();
    }
    return *this;
  }
  ~CompactString() { release(); }

  std::string_view view() const noexcept {
    if (is_inline()) return {storage_.inline_bytes, inline_size()};
    return {storage_.heap.data, storage_.heap.size};
  }
  operator std::string_view() const noexcept { return view(); }  // NOLINT: reads like a string
  std::string str() const { return std::string(view()); }
  bool empty() const noexcept { return view().empty(); }
  std::size_t size() const noexcept { return view().size(); }

  friend bool operator==(const CompactString& a, const CompactString& b) noexcept { return a.view() == b.view(); }
  friend bool operator==(const CompactString& a, std::string_view b) noexcept { return a.view() == b; }

  void swap(CompactString& other) noexcept {
    Storage tmp;
    std::memcpy(&tmp, &storage_, sizeof storage_);
    std::memcpy(&storage_, &other.storage_, sizeof storage_);
    std::memcpy(&other.storage_, &tmp, sizeof storage_);
  }

 private:
  static constexpr std::size_t inline_capacity = 15;
  static constexpr unsigned char heap_tag = 0xFF;

  struct Heap {
    char* data;
    std::uint32_t size;
    char padding[3];
    unsigned char tag;
  };
  union Storage {
    char inline_bytes[16];  // the last byte holds the size, or heap_tag
    Heap heap;
  };
  static_assert(sizeof(Storage) == 16);

  // The inline size is at most 15, so it is never equal to heap_tag.
  bool is_inline() const noexcept { return static_cast<unsigned char>(storage_.inline_bytes[15]) != heap_tag; }
  std::size_t inline_size() const noexcept { return static_cast<unsigned char>(storage_.inline_bytes[15]); }
  void clear_inline() noexcept {
    std::memset(&storage_, 0, sizeof storage_);
  }
  void assign(std::string_view text) {
    clear_inline();
    if (text.size() <= inline_capacity) {
      if (!text.empty()) std::memcpy(storage_.inline_bytes, text.data(), text.size());
      // Example: "localhost" keeps its 9 bytes at the front and the number 9 in the last byte.
      storage_.inline_bytes[15] = static_cast<char>(text.size());
      return;
    }
    // The heap form records its size in 32 bits, so longer texts are refused before anything is
    // allocated.
    if (text.size() > UINT32_MAX) throw std::length_error("text too long");
    char* data = new char[text.size()];
    std::memcpy(data, text.data(), text.size());
    storage_.heap.data = data;
    storage_.heap.size = static_cast<std::uint32_t>(text.size());
    storage_.heap.tag = heap_tag;
  }
  void release() noexcept {
    if (!is_inline()) delete[] storage_.heap.data;
    clear_inline();
  }

  Storage storage_;
};

}  // namespace pelko::model
