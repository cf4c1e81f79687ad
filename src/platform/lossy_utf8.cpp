#include "platform/lossy_utf8.hpp"

#include <unicode/unistr.h>

#include <algorithm>

#include "platform/utf8.hpp"

namespace pelko::platform {
namespace {

constexpr std::size_t max_chunk = std::size_t{1} << 30;  // ICU counts in int32_t

bool is_continuation_byte(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) == 0x80; }

}  // namespace

std::string to_lossy_utf8(std::string_view bytes) {
  if (is_valid_utf8(bytes)) return std::string(bytes);
  std::string out;
  while (!bytes.empty()) {
    // An ill-formed subpart never runs past a byte that is not a continuation
    // byte, so cutting before one decodes the same as decoding the whole.
    std::size_t cut = std::min(bytes.size(), max_chunk);
    while (cut < bytes.size() && cut > 1 && is_continuation_byte(bytes[cut])) --cut;
    // ICU substitutes one U+FFFD per maximal ill-formed subpart, as the Unicode standard recommends.
    const auto text = icu::UnicodeString::fromUTF8(icu::StringPiece(bytes.data(), static_cast<int32_t>(cut)));
    text.toUTF8String(out);
    bytes.remove_prefix(cut);
  }
  return out;
}

}  // namespace pelko::platform
