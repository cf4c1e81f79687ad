#pragma once
// A JSON value as the strict readers see it: object members in text order,
// duplicates kept, and where each value ends in the source text.

#include <cstddef>
#include <cstdint>
#include <expected>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace pelko::model::json {

inline constexpr std::size_t no_offset = static_cast<std::size_t>(-1);
inline constexpr std::size_t max_depth = 128;

struct Member;

struct Value {
  enum class Kind { Null, Bool, Integer, Unsigned, Float, String, Array, Object };

  Kind kind = Kind::Null;
  bool boolean = false;
  std::int64_t integer = 0;            // Kind::Integer: written with a minus sign
  std::uint64_t unsigned_integer = 0;  // Kind::Unsigned
  double floating = 0;                 // Kind::Float: a fraction, an exponent or out of 64-bit range
  std::string text;                    // Kind::String
  std::vector<Value> items;            // Kind::Array
  std::vector<Member> members;         // Kind::Object
  std::size_t end = no_offset;         // byte offset just past the value, when read from text
};

struct Member {
  std::string key;
  std::size_t key_end = no_offset;
  Value value;
};

// A reader's failure: the message and where in the source text it was found.
struct ReadError {
  std::string message;
  std::size_t offset = no_offset;  // bytes read when the fault was found

  // The message, followed by " at line L column C" when the place is known.
  std::string describe(std::string_view source) const;
};

template <class T>
using ReadResult = std::expected<T, ReadError>;

// Parses one JSON text; anything after the value but white space is an error.
ReadResult<Value> parse_text(std::string_view text);

// Takes over a parsed DOM value (command arguments), without source places.
ReadResult<Value> from_dom(const nlohmann::json& dom);

}  // namespace pelko::model::json
