#pragma once
// Switched-on entry lines compared as one text, a line at a time: a blocklist's text is never
// built for a comparison.

#include <algorithm>
#include <string>
#include <string_view>

#include "model/host_entry.hpp"

namespace pelko::parser {

void append_entry_line(std::string& out, const model::HostEntry& entry);

namespace detail {

// The switched-on lines of the entries a source hands out (`next()`: the next entry, or null at
// the end), joined by line feeds and handed out one line at a time (with the line feed in front
// of every line but the first).
template <class Source>
class EnabledPieces {
 public:
  explicit EnabledPieces(Source source) : source_(std::move(source)) {}

  // The next piece; empty at the end. Valid until the following call.
  std::string_view next() {
    const model::HostEntry* entry = source_.next();
    while (entry != nullptr && !entry->enabled) entry = source_.next();
    if (entry == nullptr) return {};
    piece_.clear();
    if (!first_) piece_ += '\n';
    first_ = false;
    append_entry_line(piece_, *entry);
    return piece_;
  }

 private:
  Source source_;
  bool first_ = true;
  std::string piece_;
};

// Whether both sources' switched-on lines are the same text.
template <class Left, class Right>
bool same_pieces(EnabledPieces<Left> left, EnabledPieces<Right> right) {
  std::string_view l;
  std::string_view r;
  for (;;) {
    if (l.empty()) l = left.next();
    if (r.empty()) r = right.next();
    if (l.empty() || r.empty()) return l.empty() && r.empty();
    const std::size_t common = std::min(l.size(), r.size());
    if (l.substr(0, common) != r.substr(0, common)) return false;
    l.remove_prefix(common);
    r.remove_prefix(common);
  }
}

}  // namespace detail
}  // namespace pelko::parser
