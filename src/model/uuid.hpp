#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace pelko::model {

// A random (version 4) UUID, kept as its 16 bytes; its text is 36 lower-case characters.
class Uuid {
 public:
  static constexpr std::size_t text_length = 36;

  static Uuid random();
  // Accepts exactly the text form this type writes, so that comparing parsed
  // values equals comparing texts byte for byte.
  static std::optional<Uuid> parse(std::string_view text);

  std::string text() const;
  void append_text(std::string& out) const;
  // Writes the text at `at`, which has room for text_length bytes; returns its end.
  char* write_text(char* at) const;

  friend bool operator==(const Uuid&, const Uuid&) = default;

 private:
  std::array<std::uint8_t, 16> bytes_{};
};

// A fresh identifier text.
std::string new_id();

}  // namespace pelko::model
