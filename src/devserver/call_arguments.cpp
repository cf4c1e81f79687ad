#include "devserver/call_arguments.hpp"

#include <algorithm>
#include <string>

namespace pelko::devserver {
namespace {

// Gives up at the first thing that is not a plain string object, valid JSON or not.
class PlainStringObjectReader {
 public:
  explicit PlainStringObjectReader(std::string_view text) : text_(text) {}

  std::optional<nlohmann::json> read() {
    nlohmann::json object = nlohmann::json::object();
    skip_space();
    if (!take('{')) return std::nullopt;
    skip_space();
    if (!take('}')) {
      do {
        skip_space();
        auto key = read_string();
        skip_space();
        if (!key || !take(':')) return std::nullopt;
        skip_space();
        auto value = read_string();
        if (!value) return std::nullopt;
        object[std::move(*key)] = std::move(*value);  // a repeated key keeps its last value
        skip_space();
      } while (take(','));
      if (!take('}')) return std::nullopt;
    }
    skip_space();
    if (at_ != text_.size()) return std::nullopt;
    return object;
  }

 private:
  static bool is_plain(unsigned char c) { return c >= 0x20 && c < 0x80 && c != '"' && c != '\\'; }

  static std::optional<char> short_escape(char c) {
    switch (c) {
      case '"': return '"';
      case '\\': return '\\';
      case '/': return '/';
      case 'b': return '\b';
      case 'f': return '\f';
      case 'n': return '\n';
      case 'r': return '\r';
      case 't': return '\t';
      default: return std::nullopt;
    }
  }

  bool take(char c) {
    if (at_ < text_.size() && text_[at_] == c) {
      ++at_;
      return true;
    }
    return false;
  }

  void skip_space() {
    while (at_ < text_.size() && (text_[at_] == ' ' || text_[at_] == '\t' || text_[at_] == '\n' || text_[at_] == '\r')) {
      ++at_;
    }
  }

  // The decoded text is never longer than its quoted form, so that bounds the one allocation.
  std::optional<std::string> read_string() {
    if (!take('"')) return std::nullopt;
    std::string out;
    out.reserve(quoted_length());
    for (;;) {
      const std::size_t run_start = at_;
      while (at_ < text_.size() && is_plain(static_cast<unsigned char>(text_[at_]))) ++at_;
      out.append(text_.substr(run_start, at_ - run_start));
      if (at_ >= text_.size()) return std::nullopt;
      const char c = text_[at_++];
      if (c == '"') return out;
      if (c != '\\' || at_ >= text_.size()) return std::nullopt;
      const auto escaped = short_escape(text_[at_++]);
      if (!escaped) return std::nullopt;
      out.push_back(*escaped);
    }
  }

  // Bytes up to the closing quote, escapes skipped over; what is left when there is none.
  std::size_t quoted_length() const {
    std::size_t i = at_;
    while (i < text_.size() && text_[i] != '"') i += text_[i] == '\\' ? 2 : 1;
    return std::min(i, text_.size()) - at_;
  }

  std::string_view text_;
  std::size_t at_ = 0;
};

}  // namespace

std::optional<nlohmann::json> read_plain_string_object(std::string_view body) {
  return PlainStringObjectReader(body).read();
}

std::optional<nlohmann::json> parse_call_arguments(std::string_view body) {
  if (auto plain = read_plain_string_object(body)) return plain;
  auto value = nlohmann::json::parse(body, nullptr, false);
  if (value.is_discarded()) return std::nullopt;
  return value;
}

}  // namespace pelko::devserver
