#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace pelko::model::json {

enum class Style {
  Compact,  // no whitespace between tokens
  Pretty,   // one member per line, two spaces per level, "[]" for an empty array
};

// Appends JSON tokens to a string. The caller keeps the nesting well formed.
class JsonWriter {
 public:
  JsonWriter(std::string& out, Style style) : out_(&out), style_(style) {}
  // Writes nothing and counts the bytes that the same calls would append.
  explicit JsonWriter(Style style) : out_(nullptr), style_(style) {}

  void begin_object() { open('{'); }
  void end_object() { close('}'); }
  void begin_array() { open('['); }
  void end_array() { close(']'); }
  void key(std::string_view name);

  void string(std::string_view text);
  void boolean(bool value);
  void unsigned_integer(std::uint64_t value);
  void null();
  // Writes an already formed JSON token (a number, or text known to need no escaping).
  void raw(std::string_view token);

  // Writes one value of exactly `size` bytes that `fill(at)` puts in place; a counting writer
  // only counts them. A million small values go faster written each in one piece.
  template <class Fill>
  void sized_value(std::size_t size, Fill&& fill) {
    before_value();
    if (out_ == nullptr) {
      counted_ += size;
      return;
    }
    const std::size_t start = out_->size();
    out_->resize_and_overwrite(start + size, [&](char* data, std::size_t) {
      fill(data + start);
      return start + size;
    });
  }

  Style style() const { return style_; }
  // Bytes counted so far by a counting writer.
  std::size_t counted() const { return counted_; }

 private:
  void put(char c) {
    if (out_ != nullptr) {
      *out_ += c;
    } else {
      ++counted_;
    }
  }
  void put(std::string_view text) {
    if (out_ != nullptr) {
      out_->append(text);
    } else {
      counted_ += text.size();
    }
  }
  void put_escaped(std::string_view text);
  void open(char bracket);
  void close(char bracket);
  void before_value();
  void newline_and_indent(std::size_t depth);

  std::string* out_;
  std::size_t counted_ = 0;
  Style style_;
  std::vector<std::size_t> counts_;  // members written so far, per open container
  bool after_key_ = false;
};

// Appends `text` as a JSON string: quotation mark, backslash and control
// characters escaped, everything else (UTF-8 included) as it is.
void append_escaped(std::string& out, std::string_view text);
// The length of that form.
std::size_t escaped_size(std::string_view text);
// Writes that form at `at`, which has room for escaped_size(text) bytes; returns its end.
char* write_escaped(char* at, std::string_view text);

// An empty text with room for `size` bytes. A large one asks for huge pages: filling a fresh
// reply of a hundred megabytes page by page costs more than writing it.
std::string text_with_room(std::size_t size);

}  // namespace pelko::model::json
