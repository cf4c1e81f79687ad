#include <clocale>
#include <cmath>
#include <cstdlib>
#include <iterator>
#include <span>
#include <nlohmann/json.hpp>

#include "model/json/json_value.hpp"

namespace pelko::model::json {
namespace {

constexpr std::size_t not_found = std::string_view::npos;

// A number outside any string whose value lies beyond a double's range. The
// library refuses those outright ("number overflow"), yet an unknown key's
// value is to be skipped whatever it is: the reader hands the library a small
// stand-in of the same length and records the number as an infinite one.
struct OversizedNumber {
  std::size_t start;
  std::size_t length;
  bool negative;
};

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The end of the JSON number that starts at `at`, or not_found when none does.
std::size_t number_end(std::string_view text, std::size_t at) {
  std::size_t i = at;
  const auto digits = [&] {
    const std::size_t from = i;
    while (i < text.size() && is_digit(text[i])) ++i;
    return i > from;
  };
  if (text[i] == '-') ++i;
  if (i < text.size() && text[i] == '0') {
    ++i;
  } else if (!digits()) {
    return not_found;
  }
  if (i < text.size() && text[i] == '.') {
    ++i;
    if (!digits()) return not_found;
  }
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    if (!digits()) return not_found;
  }
  return i;
}

bool beyond_double_range(std::string_view number) {
  // JSON numbers are read the same whatever the process's locale says.
  static const locale_t c_locale = ::newlocale(LC_ALL_MASK, "C", nullptr);
  const std::string terminated(number);
  return std::isinf(::strtod_l(terminated.c_str(), nullptr, c_locale));
}

// The oversized numbers in text order. Strings are skipped as the lexer reads
// them; past the first fault nothing matters, since the lexer stops there.
std::vector<OversizedNumber> find_oversized_numbers(std::string_view text) {
  std::vector<OversizedNumber> found;
  for (std::size_t i = 0; i < text.size();) {
    const char c = text[i];
    if (c == '"') {
      for (++i; i < text.size() && text[i] != '"'; ++i) {
        if (text[i] == '\\') ++i;
      }
      ++i;
    } else if (c == '-' || is_digit(c)) {
      const std::size_t end = number_end(text, i);
      if (end == not_found) break;
      if (beyond_double_range(text.substr(i, end - i))) found.push_back({i, end - i, c == '-'});
      i = end;
    } else {
      ++i;
    }
  }
  return found;
}

// The text with each oversized number replaced by "0" and blanks.
std::string with_stand_ins(std::string_view text, std::span<const OversizedNumber> numbers) {
  std::string patched(text);
  for (const auto& number : numbers) {
    patched.replace(number.start, number.length, number.length, ' ');
    patched[number.start] = '0';
  }
  return patched;
}

// A character iterator that tells how far the JSON lexer has read.
class TrackingIterator {
 public:
  using iterator_category = std::input_iterator_tag;
  using value_type = char;
  using difference_type = std::ptrdiff_t;
  using pointer = const char*;
  using reference = const char&;

  TrackingIterator(const char* at, const char** progress) : at_(at), progress_(progress) {}
  reference operator*() const { return *at_; }
  TrackingIterator& operator++() {
    *progress_ = ++at_;
    return *this;
  }
  TrackingIterator operator++(int) {
    auto before = *this;
    ++*this;
    return before;
  }
  friend bool operator==(const TrackingIterator& a, const TrackingIterator& b) { return a.at_ == b.at_; }

 private:
  const char* at_;
  const char** progress_;
};

// Builds a Value tree from the lexer's events, recording where values end.
class TreeBuilder : public nlohmann::json_sax<nlohmann::json> {
 public:
  TreeBuilder(const char* base, std::span<const OversizedNumber> oversized)
      : base_(base), progress_(base), oversized_(oversized) {}

  const char** progress() { return &progress_; }
  ReadResult<Value> result() && {
    if (error_) return std::unexpected(std::move(*error_));
    return std::move(root_);
  }

  bool null() override { return scalar(Value{}); }
  bool boolean(bool value) override {
    Value v;
    v.kind = Value::Kind::Bool;
    v.boolean = value;
    return scalar(std::move(v));
  }
  bool number_integer(number_integer_t value) override {
    Value v;
    v.kind = Value::Kind::Integer;
    v.integer = value;
    return number(std::move(v));
  }
  bool number_unsigned(number_unsigned_t value) override {
    Value v;
    v.kind = Value::Kind::Unsigned;
    v.unsigned_integer = value;
    return number(std::move(v));
  }
  bool number_float(number_float_t value, const string_t&) override {
    Value v;
    v.kind = Value::Kind::Float;
    v.floating = value;
    return number(std::move(v));
  }
  bool string(string_t& value) override {
    Value v;
    v.kind = Value::Kind::String;
    v.text = std::move(value);
    return scalar(std::move(v));
  }
  bool binary(binary_t&) override { return fail("binary values are not JSON"); }
  bool start_object(std::size_t) override { return open(Value::Kind::Object); }
  bool end_object() override { return close(); }
  bool start_array(std::size_t) override { return open(Value::Kind::Array); }
  bool end_array() override { return close(); }
  bool key(string_t& value) override {
    keys_.push_back({std::move(value), offset()});
    return true;
  }
  bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception& ex) override {
    if (complete_) {
      error_ = ReadError{"trailing characters", position};
      return false;
    }
    std::string message = ex.what();
    // Drop the library's "[json.exception.parse_error.101] parse error at line 1, column 2: ".
    if (const auto colon = message.find(": "); colon != std::string::npos) message.erase(0, colon + 2);
    error_ = ReadError{std::move(message), position};
    return false;
  }

 private:
  std::size_t offset() const { return static_cast<std::size_t>(progress_ - base_); }

  bool fail(std::string message) {
    error_ = ReadError{std::move(message), offset()};
    return false;
  }

  // The lexer reads one character past a number before it reports it.
  bool number(Value v) {
    v.end = offset() > 0 ? offset() - 1 : 0;
    if (next_oversized_ < oversized_.size() && oversized_[next_oversized_].start + 1 == v.end) {
      const OversizedNumber& number = oversized_[next_oversized_++];
      v.kind = Value::Kind::Float;
      v.floating = number.negative ? -HUGE_VAL : HUGE_VAL;
      v.end = number.start + number.length;
    }
    return attach(std::move(v));
  }
  bool scalar(Value v) {
    v.end = offset();
    return attach(std::move(v));
  }

  bool open(Value::Kind kind) {
    if (open_.size() >= max_depth) return fail("recursion limit exceeded");
    Value v;
    v.kind = kind;
    open_.push_back(std::move(v));
    return true;
  }
  bool close() {
    Value v = std::move(open_.back());
    open_.pop_back();
    v.end = offset();
    return attach(std::move(v));
  }

  bool attach(Value v) {
    if (open_.empty()) {
      root_ = std::move(v);
      complete_ = true;
      return true;
    }
    Value& parent = open_.back();
    if (parent.kind == Value::Kind::Array) {
      parent.items.push_back(std::move(v));
    } else {
      auto [name, key_end] = std::move(keys_.back());
      keys_.pop_back();
      parent.members.push_back(Member{std::move(name), key_end, std::move(v)});
    }
    return true;
  }

  const char* base_;
  const char* progress_;
  std::span<const OversizedNumber> oversized_;
  std::size_t next_oversized_ = 0;
  std::vector<Value> open_;
  std::vector<std::pair<std::string, std::size_t>> keys_;
  Value root_;
  bool complete_ = false;
  std::optional<ReadError> error_;
};

ReadResult<Value> convert(const nlohmann::json& dom, std::size_t depth) {
  if (depth > max_depth) return std::unexpected(ReadError{"recursion limit exceeded"});
  Value v;
  switch (dom.type()) {
    case nlohmann::json::value_t::null:
    case nlohmann::json::value_t::discarded:
      break;
    case nlohmann::json::value_t::boolean:
      v.kind = Value::Kind::Bool;
      v.boolean = dom.get<bool>();
      break;
    case nlohmann::json::value_t::number_integer:
      v.kind = Value::Kind::Integer;
      v.integer = dom.get<std::int64_t>();
      break;
    case nlohmann::json::value_t::number_unsigned:
      v.kind = Value::Kind::Unsigned;
      v.unsigned_integer = dom.get<std::uint64_t>();
      break;
    case nlohmann::json::value_t::number_float:
      v.kind = Value::Kind::Float;
      v.floating = dom.get<double>();
      break;
    case nlohmann::json::value_t::string:
      v.kind = Value::Kind::String;
      v.text = dom.get_ref<const std::string&>();
      break;
    case nlohmann::json::value_t::binary:
      return std::unexpected(ReadError{"binary values are not JSON"});
    case nlohmann::json::value_t::array:
      v.kind = Value::Kind::Array;
      v.items.reserve(dom.size());
      for (const auto& item : dom) {
        auto converted = convert(item, depth + 1);
        if (!converted) return converted;
        v.items.push_back(std::move(*converted));
      }
      break;
    case nlohmann::json::value_t::object:
      v.kind = Value::Kind::Object;
      v.members.reserve(dom.size());
      for (const auto& [key, item] : dom.items()) {
        auto converted = convert(item, depth + 1);
        if (!converted) return converted;
        v.members.push_back(Member{key, no_offset, std::move(*converted)});
      }
      break;
  }
  return v;
}

// The library takes a NUL byte outside a string for the end of the input; here
// it is a stray byte like any other.
ReadResult<Value> refuse_nul_end(ReadResult<Value> result, std::string_view text) {
  const std::size_t nul = text.find('\0');
  if (nul == not_found) return result;
  // Read through, the value ended before the NUL (inside a string it is refused already).
  if (result) return std::unexpected(ReadError{"trailing characters", nul + 1});
  constexpr std::string_view end_of_input = "end of input";
  std::string& message = result.error().message;
  const std::size_t at = message.find(end_of_input);
  if (result.error().offset == nul + 1 && at != std::string::npos) message.replace(at, end_of_input.size(), "NUL byte");
  return result;
}

}  // namespace

ReadResult<Value> parse_text(std::string_view text) {
  // The library would skip a byte-order mark; JSON allows only white space before a value.
  if (text.starts_with("\xEF\xBB\xBF")) return std::unexpected(ReadError{"expected value", 1});
  const auto oversized = find_oversized_numbers(text);
  const std::string patched = oversized.empty() ? std::string() : with_stand_ins(text, oversized);
  const std::string_view source = oversized.empty() ? text : std::string_view(patched);
  TreeBuilder builder(source.data(), oversized);
  TrackingIterator first(source.data(), builder.progress());
  TrackingIterator last(source.data() + source.size(), builder.progress());
  nlohmann::json::sax_parse(first, last, &builder);
  return refuse_nul_end(std::move(builder).result(), text);
}

ReadResult<Value> from_dom(const nlohmann::json& dom) { return convert(dom, 0); }

std::string ReadError::describe(std::string_view source) const {
  if (offset == no_offset) return message;
  const std::size_t at = std::min(offset, source.size());
  std::size_t line = 1, line_start = 0;
  for (std::size_t i = 0; i < at; ++i) {
    if (source[i] == '\n') {
      ++line;
      line_start = i + 1;
    }
  }
  return message + " at line " + std::to_string(line) + " column " + std::to_string(at - line_start);
}

}  // namespace pelko::model::json
