/*
 * Generates reproducible hosts-style text from a fixed-seed Mersenne Twister. The text begins with
 * a few fixed head lines; after them, one roll per line chooses its kind. Hostnames and sentences
 * are built from small word tables. All randomness flows through one Picker made per call, so a
 * given line count always yields the same text, and a shorter text is a prefix of a longer one.
 */
#include "blocklist_text.hpp"

#include <array>
#include <cstdint>
#include <random>
#include <string_view>

namespace pelko::bench {
namespace {

constexpr std::array<std::string_view, 20> prefixes = {
    "ads", "ad", "track", "tracker", "metrics", "stats", "pixel", "cdn", "analytics", "banner",
    "click", "promo", "telemetry", "beacon", "log", "collect", "tag", "sync", "media", "srv"};
constexpr std::array<std::string_view, 24> syllables = {"ka", "lo", "mi", "net", "zu", "ra", "vex", "tor",
                                                        "pa", "quin", "so", "dex", "mar", "li", "on", "ex",
                                                        "ad", "ver", "ti", "sel", "bo", "xa", "gu", "ne"};
constexpr std::array<std::string_view, 10> top_levels = {"com", "net", "org", "io", "info",
                                                         "biz", "co",  "ru",  "de", "xyz"};
constexpr std::array<std::string_view, 18> words = {
    "blocked", "tracking", "advertising", "telemetry", "malware", "phishing", "reported", "list", "source",
    "added",   "by",       "request",     "see",       "upstream", "entry",   "since",    "release", "network"};

// mt19937 output is fixed by the standard; the reductions below are our own, so
// the text is the same with every standard library.
class Picker {
 public:
  // The bound must be nonzero. Every caller here passes a positive one: 100, a table size, or a
  // range width of at least 1.
  std::uint32_t below(std::uint32_t bound) { return static_cast<std::uint32_t>(engine_() % bound); }
  // Inclusive on both ends: between(3, 6) draws below(4), giving 3 to 6.
  std::uint32_t between(std::uint32_t low, std::uint32_t high) { return low + below(high - low + 1); }
  bool chance(std::uint32_t percent) { return below(100) < percent; }
  template <class Array>
  std::string_view one_of(const Array& items) {
    return items[below(static_cast<std::uint32_t>(items.size()))];
  }

 private:
  // The fixed seed is what makes every call produce the same text.
  std::mt19937 engine_{20250301};
};

void append_hostname(std::string& out, Picker& pick) {
  // An optional two-syllable label in front (for example "kalo."), making some names one level
  // deeper.
  if (pick.chance(40)) out.append(pick.one_of(syllables)).append(pick.one_of(syllables)).push_back('.');
  if (pick.chance(50)) out.append(pick.one_of(prefixes)).push_back('-');
  out.append(pick.one_of(prefixes));
  if (pick.chance(50)) out.append(std::to_string(pick.between(1, 999)));
  out.push_back('.');
  // The main label has 3 to 6 syllables.
  for (std::uint32_t i = pick.between(3, 6); i > 0; --i) out.append(pick.one_of(syllables));
  out.append(".").append(pick.one_of(top_levels));
}

void append_sentence(std::string& out, Picker& pick, std::uint32_t low, std::uint32_t high) {
  for (std::uint32_t i = pick.between(low, high); i > 0; --i) {
    out.append(pick.one_of(words));
    // No space after the last word, so nothing trails before the line feed.
    if (i > 1) out.push_back(' ');
  }
}

void append_line(std::string& out, Picker& pick) {
  // One roll picks the line kind. 0–9 is a comment (10%), 10–12 a blank line (3%), 13–18 a
  // commented-out entry (6%), 19–33 an entry with a trailing comment (15%), and 34–99 a plain
  // entry (66%).
  const std::uint32_t roll = pick.below(100);
  if (roll < 10) {
    out.append("# ");
    append_sentence(out, pick, 8, 16);
  } else if (roll < 13) {
    // a blank line
  } else if (roll < 19) {
    out.append("# 0.0.0.0 ");
    append_hostname(out, pick);
  } else {
    out.append("0.0.0.0 ");
    append_hostname(out, pick);
    if (roll < 34) {
      out.append(" # ");
      append_sentence(out, pick, 2, 6);
    }
  }
  out.push_back('\n');
}

}  // namespace

std::string make_blocklist(std::size_t line_count) {
  constexpr std::array<std::string_view, 4> head = {"# Generated blocklist for benchmarks", "127.0.0.1 localhost",
                                                    "::1 localhost ip6-localhost", ""};
  std::string out;
  // The 48 bytes per line only sizes the reservation; the string grows past it if the lines run
  // longer.
  out.reserve(line_count * 48);
  Picker pick;
  for (std::size_t i = 0; i < line_count; ++i) {
    // The first four lines are the fixed head, its last one empty; a line_count below 4 gives only
    // part of the head. The picker is not drawn from for head lines, so the random lines start
    // from the same engine state.
    if (i < head.size()) {
      out.append(head[i]).push_back('\n');
    } else {
      append_line(out, pick);
    }
  }
  return out;
}

}  // namespace pelko::bench
