/*
 * Handles 16-byte identifiers in their 36-character text form: lowercase hex in groups of
 * 8-4-4-4-12, joined by dashes. random draws bytes from the platform and sets the version 4 and
 * variant bits. parse accepts only the exact lowercase form. write_text is the one formatter, and
 * append_text and text are built on it.
 */
#include "model/uuid.hpp"

#include "platform/random.hpp"

namespace pelko::model {
namespace {

constexpr char hex_digits[] = "0123456789abcdef";

constexpr bool is_dash_position(std::size_t i) { return i == 8 || i == 13 || i == 18 || i == 23; }

int lower_hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  // Uppercase hex is refused, so parse accepts exactly the form write_text produces.
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

Uuid Uuid::random() {
  Uuid id;
  platform::fill_random(id.bytes_);
  // Sets the high nibble of byte 6 to 4, the version, and the top two bits of byte 8 to binary 10,
  // the variant.
  id.bytes_[6] = static_cast<std::uint8_t>((id.bytes_[6] & 0x0F) | 0x40);
  id.bytes_[8] = static_cast<std::uint8_t>((id.bytes_[8] & 0x3F) | 0x80);
  return id;
}

std::optional<Uuid> Uuid::parse(std::string_view text) {
  // Checking the length first keeps text[i + 1] in range, since a hex pair never starts at
  // position 35.
  if (text.size() != text_length) return std::nullopt;
  Uuid id;
  std::size_t byte = 0;
  for (std::size_t i = 0; i < text_length;) {
    if (is_dash_position(i)) {
      if (text[i] != '-') return std::nullopt;
      ++i;
      continue;
    }
    const int high = lower_hex_value(text[i]);
    const int low = lower_hex_value(text[i + 1]);
    if (high < 0 || low < 0) return std::nullopt;
    id.bytes_[byte++] = static_cast<std::uint8_t>(high << 4 | low);
    i += 2;
  }
  return id;
}

char* Uuid::write_text(char* at) const {
  for (std::size_t i = 0; i < bytes_.size(); ++i) {
    // Dashes before bytes 4, 6, 8 and 10 land at text positions 8, 13, 18 and 23, matching
    // is_dash_position.
    if (i == 4 || i == 6 || i == 8 || i == 10) *at++ = '-';
    *at++ = hex_digits[bytes_[i] >> 4];
    *at++ = hex_digits[bytes_[i] & 0x0F];
  }
  return at;
}

void Uuid::append_text(std::string& out) const {
  const std::size_t start = out.size();
  // write_text fills exactly text_length bytes, so every byte of the grown string is overwritten.
  out.resize_and_overwrite(start + text_length, [&](char* data, std::size_t) {
    write_text(data + start);
    return start + text_length;
  });
}

std::string Uuid::text() const {
  std::string out;
  out.reserve(text_length);
  append_text(out);
  return out;
}

std::string new_id() { return Uuid::random().text(); }

}  // namespace pelko::model
