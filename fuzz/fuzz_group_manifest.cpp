// The manifest reader either refuses the text with a placed message or gives records that write back and read again the same.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "model/group_meta_reader.hpp"
#include "model/json_forms.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace pelko::model;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto read = read_group_metas(text);
  if (!read) {
    if (read.error().describe(text).empty()) std::abort();
    return 0;
  }
  const auto again = read_group_metas(to_json(*read, json::Style::Pretty));
  if (!again || again->size() != read->size()) std::abort();
  for (std::size_t i = 0; i < read->size(); ++i) {
    if ((*again)[i].id != (*read)[i].id || (*again)[i].created_at != (*read)[i].created_at) std::abort();
  }
  return 0;
}
