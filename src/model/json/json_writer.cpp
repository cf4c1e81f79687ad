/*
 * Writes JSON text into a string, or, when out_ is null, only counts in counted_ the bytes it
 * would write. A stack of per-container value counts decides where commas go and, in the pretty
 * style, the newlines and two-space indents; after_key_ lets the value that follows a key skip
 * both. Escaping takes two passes, escaped_size and then write_escaped, which must agree byte for
 * byte.
 */
#include "model/json/json_writer.hpp"

#include <charconv>

#include "platform/memory_advice.hpp"

namespace pelko::model::json {

char* write_escaped(char* at, std::string_view text) {
  static constexpr char hex[] = "0123456789abcdef";
  const auto put = [&](std::string_view piece) { at += piece.copy(at, piece.size()); };
  *at++ = '"';
  std::size_t plain_start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    // Bytes of 0x80 and above pass unchanged, so UTF-8 text is kept as it is; runs of plain bytes
    // are copied as one piece.
    if (c >= 0x20 && c != '"' && c != '\\') continue;
    put(text.substr(plain_start, i - plain_start));
    plain_start = i + 1;
    switch (c) {
      case '"': put("\\\""); break;
      case '\\': put("\\\\"); break;
      case '\b': put("\\b"); break;
      case '\f': put("\\f"); break;
      case '\n': put("\\n"); break;
      case '\r': put("\\r"); break;
      case '\t': put("\\t"); break;
      default:
        put("\\u00");
        *at++ = hex[c >> 4];
        *at++ = hex[c & 15];
    }
  }
  put(text.substr(plain_start));
  *at++ = '"';
  return at;
}

void append_escaped(std::string& out, std::string_view text) {
  const std::size_t start = out.size();
  const std::size_t size = escaped_size(text);
  // The string grows by exactly the size escaped_size computed, and write_escaped fills all of it.
  out.resize_and_overwrite(start + size, [&](char* data, std::size_t) {
    write_escaped(data + start, text);
    return start + size;
  });
}

std::size_t escaped_size(std::string_view text) {
  std::size_t size = text.size() + 2;
  for (const char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    if (c >= 0x20 && c != '"' && c != '\\') continue;
    const bool short_form = c == '"' || c == '\\' || c == '\b' || c == '\f' || c == '\n' || c == '\r' || c == '\t';
    size += short_form ? 1 : 5;
  }
  return size;
}

std::string text_with_room(std::size_t size) {
  std::string text;
  text.reserve(size);
  platform::prefer_huge_pages(text.data(), size);
  return text;
}

void JsonWriter::put_escaped(std::string_view text) {
  if (out_ != nullptr) {
    append_escaped(*out_, text);
  } else {
    counted_ += escaped_size(text);
  }
}

void JsonWriter::newline_and_indent(std::size_t depth) {
  put('\n');
  if (out_ != nullptr) {
    out_->append(depth * 2, ' ');
  } else {
    counted_ += depth * 2;
  }
}

void JsonWriter::before_value() {
  if (after_key_) {
    after_key_ = false;
    return;
  }
  if (counts_.empty()) return;
  // The first value in a container gets no comma; for example, pretty {"a":1} puts the key on a
  // new line indented by two spaces.
  if (counts_.back()++ > 0) put(',');
  if (style_ == Style::Pretty) newline_and_indent(counts_.size());
}

void JsonWriter::open(char bracket) {
  before_value();
  put(bracket);
  counts_.push_back(0);
}

void JsonWriter::close(char bracket) {
  const bool had_members = counts_.back() > 0;
  counts_.pop_back();
  // Only a container with members puts its closing bracket on a new line, so empty ones come out
  // as [] or {}.
  if (style_ == Style::Pretty && had_members) newline_and_indent(counts_.size());
  put(bracket);
}

void JsonWriter::key(std::string_view name) {
  before_value();
  put_escaped(name);
  put(style_ == Style::Pretty ? ": " : ":");
  after_key_ = true;
}

void JsonWriter::string(std::string_view text) {
  before_value();
  put_escaped(text);
}

void JsonWriter::boolean(bool value) {
  before_value();
  put(value ? "true" : "false");
}

void JsonWriter::unsigned_integer(std::uint64_t value) {
  before_value();
  // 24 bytes hold the 20 digits of the largest 64-bit value.
  char buffer[24];
  const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
  put(std::string_view(buffer, static_cast<std::size_t>(end - buffer)));
}

void JsonWriter::null() {
  before_value();
  put("null");
}

void JsonWriter::raw(std::string_view token) {
  before_value();
  put(token);
}

}  // namespace pelko::model::json
