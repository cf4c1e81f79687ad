/*
 * Packs an entry's three texts back to back, either inline with their lengths in the last three
 * bytes or in one heap block with the lengths beside its pointer.
 */
#include "model/entry_texts.hpp"

#include <limits>
#include <stdexcept>

namespace pelko::model {
namespace {

char* put(char* out, std::string_view text) {
  // The copy is skipped for empty texts, whose data pointer may be null.
  if (!text.empty()) std::memcpy(out, text.data(), text.size());
  return out + text.size();
}

}  // namespace

void EntryTexts::assign(std::string_view ip, std::string_view hostname, std::string_view comment) {
  clear();
  const std::string_view texts[3] = {ip, hostname, comment};
  const std::size_t total = ip.size() + hostname.size() + comment.size();
  if (total <= inline_capacity) {
    char* out = reinterpret_cast<char*>(storage_.inline_bytes);
    for (int i = 0; i < 3; ++i) {
      out = put(out, texts[i]);
      storage_.inline_bytes[inline_capacity + i] = static_cast<unsigned char>(texts[i].size());
    }
    return;
  }
  for (const auto& text : texts) {
    if (text.size() > std::numeric_limits<std::uint32_t>::max()) throw std::length_error("entry text too long");
  }
  char* data = new char[total];
  char* out = data;
  for (int i = 0; i < 3; ++i) {
    out = put(out, texts[i]);
    storage_.heap.lengths[i] = static_cast<std::uint32_t>(texts[i].size());
  }
  storage_.heap.data = data;
  storage_.heap.tag = heap_tag;
}

}  // namespace pelko::model
