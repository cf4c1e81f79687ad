/*
 * Decides which file in the data folder holds each group's entries, so that no two groups share a
 * file on a file system that ignores letter case. A TakenNames set holds the case-folded keys of
 * names already given out. The assigning functions first let groups keep usable names in list
 * order. The rest go through choose_name, which tries the plain name, then a distinct name already
 * recorded for this group name, then "<name>~2.hosts", "~3" and upwards. Names reserved for files
 * still on disk go into the same set, so they only block groups that choose afresh.
 */
#include "storage/group_file_names.hpp"

#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <charconv>
#include <set>

namespace pelko::storage {
namespace {

constexpr std::string_view suffix = ".hosts";
// The file system's limit for one name (NAME_MAX).
constexpr std::size_t max_file_name_bytes = 255;

// UTF-8 continuation bytes have the form 10xxxxxx; a cut placed before one would split a
// character.
bool is_continuation_byte(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) == 0x80; }

// The sanitised name with NUL replaced, cut on a character boundary so that
// "~N.hosts" still fits.
std::string distinct_stem(std::string_view group_name, std::size_t counter_digits) {
  std::string stem = sanitize_file_name(group_name);
  for (char& c : stem) {
    // Replacing NUL here, with "/" already gone through sanitising, makes every distinct name
    // usable even when the plain name is not.
    if (c == '\0') c = '_';
  }
  // For counter 12: 255 - 6 for ".hosts" - 1 for "~" - 2 digits leaves 246 bytes for the stem.
  const std::size_t room = max_file_name_bytes - suffix.size() - 1 - counter_digits;
  if (stem.size() > room) {
    std::size_t cut = room;
    while (cut > 0 && is_continuation_byte(stem[cut])) --cut;
    stem.resize(cut);
  }
  return stem;
}

std::string distinct_name(std::string_view group_name, std::size_t counter) {
  const std::string digits = std::to_string(counter);
  return distinct_stem(group_name, digits.size()) + "~" + digits + std::string(suffix);
}

// File names in use, as the case-ignoring file system sees them.
class TakenNames {
 public:
  // Fails for an unusable name or a key already held; on success the key stays taken.
  bool take(std::string_view file_name) {
    return is_usable_file_name(file_name) && keys_.insert(file_name_key(file_name)).second;
  }
  // Reserved keys skip the usability check, so they block matching candidates whatever they are.
  void reserve(const std::vector<std::string>& file_names) {
    for (const auto& file_name : file_names) keys_.insert(file_name_key(file_name));
  }

 private:
  std::set<std::string> keys_;
};

// Whether `file_name` is one of the distinct names that `group_name` can have.
bool is_distinct_name_of(std::string_view file_name, std::string_view group_name) {
  if (!file_name.ends_with(suffix)) return false;
  const std::string_view rest = file_name.substr(0, file_name.size() - suffix.size());
  const std::size_t tilde = rest.rfind('~');
  if (tilde == std::string_view::npos) return false;
  std::size_t counter = 0;
  const std::string_view digits = rest.substr(tilde + 1);
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), counter);
  // Rebuilding the name from the parsed counter also checks the stem: "a~2.hosts" matches group
  // "a" but not group "b", and "a~02.hosts" fails because distinct_name gives "a~2.hosts".
  return error == std::errc() && end == digits.data() + digits.size() && counter >= 2 &&
         file_name == distinct_name(group_name, counter);
}

std::optional<std::string> choose_name(const model::HostGroup& group, TakenNames& taken) {
  // An empty result makes group_file_name fall back to the plain name, which drops any recorded
  // name.
  if (taken.take(plain_file_name(group.name))) return std::nullopt;
  // A recorded name made from this very name is kept, so that its file need not move.
  if (group.file_name && is_distinct_name_of(*group.file_name, group.name) && taken.take(*group.file_name)) {
    return group.file_name;
  }
  // The loop ends because every candidate is usable and each counter gives a different key.
  for (std::size_t counter = 2;; ++counter) {
    std::string candidate = distinct_name(group.name, counter);
    if (taken.take(candidate)) return candidate;
  }
}

}  // namespace

std::string sanitize_file_name(std::string_view name) {
  std::string out(name);
  for (char& c : out) {
    switch (c) {
      case '"': case '*': case '/': case ':': case '<': case '>': case '?': case '\\': case '|': c = '_'; break;
      default: break;
    }
  }
  return out;
}

std::string plain_file_name(std::string_view group_name) { return sanitize_file_name(group_name) + std::string(suffix); }

std::string group_file_name(const model::HostGroup& group) {
  return group.file_name ? *group.file_name : plain_file_name(group.name);
}

bool is_usable_file_name(std::string_view file_name) {
  return file_name.size() <= max_file_name_bytes && file_name.ends_with(suffix) &&
         file_name.find_first_of(std::string_view("/\0", 2)) == std::string_view::npos;
}

std::string file_name_key(std::string_view file_name) {
  icu::UnicodeString text = icu::UnicodeString::fromUTF8(icu::StringPiece(file_name.data(), static_cast<int32_t>(file_name.size())));
  // Full folding can change length: "ß" folds to "ss", so "Straße.hosts" and "STRASSE.hosts" share
  // a key.
  text.foldCase(U_FOLD_CASE_DEFAULT);
  std::string key;
  text.toUTF8String(key);
  return key;
}

std::vector<std::size_t> assign_file_names(std::vector<model::HostGroup>& groups, std::optional<std::size_t> newcomer,
                                           const std::vector<std::string>& reserved) {
  TakenNames taken;
  std::vector<std::size_t> pending;
  for (std::size_t i = 0; i < groups.size(); ++i) {
    // The newcomer is skipped here, so every other group keeps its name before the newcomer
    // chooses.
    if (i != newcomer && !taken.take(group_file_name(groups[i]))) pending.push_back(i);
  }
  if (newcomer && *newcomer < groups.size()) pending.insert(pending.begin(), *newcomer);
  // Reserved names are added only now, so groups that kept their names above are not blocked by
  // them.
  taken.reserve(reserved);

  std::vector<std::size_t> changed;
  for (std::size_t i : pending) {
    const std::string before = group_file_name(groups[i]);
    groups[i].file_name = choose_name(groups[i], taken);
    // The newcomer's own change is never reported.
    if (i != newcomer && group_file_name(groups[i]) != before) changed.push_back(i);
  }
  return changed;
}

void assign_new_file_names(std::vector<model::HostGroup>& groups, const std::vector<std::string>& reserved) {
  TakenNames taken;
  taken.reserve(reserved);
  // Every group chooses afresh, so a recorded name survives only as a distinct name of the group's
  // own name.
  for (auto& group : groups) group.file_name = choose_name(group, taken);
}

std::vector<std::size_t> take_back_plain_names(std::vector<model::HostGroup>& groups) {
  TakenNames taken;
  // Every current name is taken first, so a plain name is freed only when no group uses it.
  for (const auto& group : groups) taken.take(group_file_name(group));
  std::vector<std::size_t> changed;
  for (std::size_t i = 0; i < groups.size(); ++i) {
    if (groups[i].file_name && taken.take(plain_file_name(groups[i].name))) {
      groups[i].file_name.reset();
      changed.push_back(i);
    }
  }
  return changed;
}

}  // namespace pelko::storage
