#include "parser/hosts_parser.hpp"

#include <cstring>
#include <iterator>
#include <optional>

#include "parser/enabled_pieces.hpp"
#include "parser/entry_line_reader.hpp"
#include "parser/group_markers.hpp"
#include "parser/line_spaces.hpp"
#include "platform/memory_advice.hpp"

namespace pelko::parser {
namespace {

using model::HostEntry;
using model::HostGroup;

// Calls `each` with every line of `text`; a final piece without line feed is a line when not empty.
template <class Each>
void for_each_line(std::string_view text, Each&& each) {
  const char* p = text.data();
  const char* const end = p + text.size();
  while (p < end) {
    const auto* feed = static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)));
    const char* line_end = feed ? feed : end;
    each(std::string_view(p, static_cast<std::size_t>(line_end - p)));
    p = feed ? feed + 1 : end;
  }
}

// What one line of hosts text is to the parser: a group's opening or closing marker, an entry, or
// nothing.
struct LineRead {
  enum class Kind { nothing, opener, closer, entry };
  Kind kind = Kind::nothing;
  std::string_view group_name;
  detail::EntryFields fields{};
};

LineRead read_line(std::string_view raw_line, std::string& joined_names) {
  const std::string_view line = detail::trim_spaces(raw_line);
  if (line.empty()) return {};
  if (line.front() == '#') {
    if (const auto name = detail::match_group_opener(line)) return {LineRead::Kind::opener, detail::trim_spaces(*name), {}};
    if (detail::match_group_closer(line)) return {LineRead::Kind::closer, {}, {}};
  }
  if (const auto fields = detail::read_entry_line(line, joined_names)) return {LineRead::Kind::entry, {}, *fields};
  return {};
}

// The entries of hosts text one at a time, in the order flatten_entries(parse_hosts(text)) gives
// them: those outside any group first (the default group), then those inside groups, each in the
// order of the text (a group that is opened never takes entries again once another opens).
class TextEntries {
 public:
  explicit TextEntries(std::string_view text) : text_(text) {}

  const HostEntry* next() {
    for (;;) {
      if (at_ >= text_.size()) {
        // A text with no entry inside a group (the usual blocklist) is read once.
        if (inside_pass_ || !seen_inside_) return nullptr;
        inside_pass_ = true;
        at_ = 0;
        in_group_ = false;
        continue;
      }
      const auto feed = text_.find('\n', at_);
      const std::string_view line = text_.substr(at_, feed == std::string_view::npos ? std::string_view::npos : feed - at_);
      at_ = feed == std::string_view::npos ? text_.size() : feed + 1;
      const LineRead read = read_line(line, joined_names_);
      if (read.kind == LineRead::Kind::opener) in_group_ = true;
      if (read.kind == LineRead::Kind::closer) in_group_ = false;
      if (read.kind != LineRead::Kind::entry) continue;
      seen_inside_ = seen_inside_ || in_group_;
      if (in_group_ != inside_pass_) continue;
      entry_.emplace(model::Uuid{}, read.fields.ip, read.fields.hostname, read.fields.comment, read.fields.enabled);
      return &*entry_;
    }
  }

 private:
  std::string_view text_;
  std::size_t at_ = 0;
  bool inside_pass_ = false;
  bool in_group_ = false;
  bool seen_inside_ = false;
  std::string joined_names_;
  std::optional<HostEntry> entry_;
};

// The switched-on groups' entries one at a time.
class SwitchedOnEntries {
 public:
  explicit SwitchedOnEntries(const std::vector<HostGroup>& groups) : group_(groups.begin()), end_(groups.end()) {}

  const HostEntry* next() {
    for (; group_ != end_; ++group_, at_ = 0) {
      if (group_->enabled && at_ < group_->entries.size()) return &group_->entries[at_++];
    }
    return nullptr;
  }

 private:
  std::vector<HostGroup>::const_iterator group_;
  std::vector<HostGroup>::const_iterator end_;
  std::size_t at_ = 0;
};

std::size_t count_lines(std::string_view text) {
  std::size_t feeds = 0;
  for (const char c : text) feeds += c == '\n' ? 1 : 0;
  return feeds + 1;
}

// Entries are gathered in one list, as runs that each belong to one group, and
// handed to their groups at the end: a large file then costs one reserved list
// and, in the usual case of a single group, no second copy.
class GroupAssembler {
 public:
  explicit GroupAssembler(std::size_t line_count) {
    groups_.push_back(HostGroup::create(default_group_name));
    entries_.reserve(line_count);
    platform::prefer_huge_pages(entries_.data(), line_count * sizeof(HostEntry));
  }

  void open_group(std::string_view name) {
    groups_.push_back(HostGroup::create(name));
    open_ = groups_.size() - 1;
  }

  void close_group() { open_.reset(); }

  void add_entry(const detail::EntryFields& fields) {
    const std::size_t target = open_.value_or(default_index);
    if (runs_.empty() || runs_.back().group != target) runs_.push_back({target, 0});
    ++runs_.back().count;
    entries_.push_back(HostEntry::create(fields.ip, fields.hostname, fields.comment, fields.enabled));
  }

  std::vector<HostGroup> finish() && {
    hand_out_entries();
    std::vector<HostGroup> result;
    const bool keep_default = !groups_[default_index].entries.empty();
    result.reserve(groups_.size() - (keep_default ? 0 : 1));
    for (std::size_t i = keep_default ? 0 : 1; i < groups_.size(); ++i) result.push_back(std::move(groups_[i]));
    return result;
  }

 private:
  static constexpr std::size_t default_index = 0;

  struct Run {
    std::size_t group;
    std::size_t count;
  };

  void hand_out_entries() {
    if (runs_.size() == 1) {
      // The reservation counted every line; give back a mostly unused one.
      if (entries_.size() < entries_.capacity() / 2) entries_.shrink_to_fit();
      groups_[runs_.front().group].entries = std::move(entries_);
      return;
    }
    std::vector<std::size_t> counts(groups_.size(), 0);
    for (const Run& run : runs_) counts[run.group] += run.count;
    for (std::size_t i = 0; i < groups_.size(); ++i) groups_[i].entries.reserve(counts[i]);
    auto next = std::make_move_iterator(entries_.begin());
    for (const Run& run : runs_) {
      auto& entries = groups_[run.group].entries;
      const auto run_end = next + static_cast<std::ptrdiff_t>(run.count);
      entries.insert(entries.end(), next, run_end);
      next = run_end;
    }
    std::vector<HostEntry>().swap(entries_);
  }

  std::vector<HostGroup> groups_;  // the default group first, then the marker groups in order
  std::optional<std::size_t> open_;
  std::vector<HostEntry> entries_;
  std::vector<Run> runs_;
};

}  // namespace

model::HostsResult<std::vector<HostGroup>> parse_hosts(std::string_view text) {
  GroupAssembler groups(count_lines(text));
  std::string joined_names;
  for_each_line(text, [&](std::string_view raw_line) {
    const LineRead read = read_line(raw_line, joined_names);
    if (read.kind == LineRead::Kind::opener) groups.open_group(read.group_name);
    if (read.kind == LineRead::Kind::closer) groups.close_group();
    if (read.kind == LineRead::Kind::entry) groups.add_entry(read.fields);
  });
  return std::move(groups).finish();
}

bool holds_enabled_lines(std::string_view text, const std::vector<HostGroup>& groups) {
  return detail::same_pieces(detail::EnabledPieces(TextEntries(text)), detail::EnabledPieces(SwitchedOnEntries(groups)));
}

}  // namespace pelko::parser
