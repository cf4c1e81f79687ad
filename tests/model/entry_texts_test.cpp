/*
 * Checks that EntryTexts stays 48 bytes and keeps its ip, hostname and comment through copies,
 * moves and assignment, whether each text fits inline or goes to the heap. The cases step from
 * empty, through exactly 15 bytes each, to one byte over, plus a long comment and an embedded NUL.
 * A moved-from value reads as three empty texts.
 */
#include "model/entry_texts.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pelko::model {
namespace {

TEST(EntryTexts, KeepsInlineAndHeapTextsThroughCopiesAndMoves) {
  static_assert(sizeof(EntryTexts) == 48);
  struct Case {
    std::string ip, hostname, comment;
  };
  const Case cases[] = {
      {"", "", ""},
      {"0.0.0.0", "ads.tracker.example.com", ""},
      {std::string(15, 'i'), std::string(15, 'h'), std::string(15, 'c')},  // exactly inline
      {std::string(15, 'i'), std::string(15, 'h'), std::string(16, 'c')},  // one byte over
      {"::1", "localhost", std::string(1000, 'x')},
      {std::string("a\0b", 3), "h", "c#d"},
  };
  for (const auto& c : cases) {
    EntryTexts original(c.ip, c.hostname, c.comment);
    EntryTexts copy = original;
    EntryTexts moved = std::move(copy);
    for (const EntryTexts* texts : {&original, &moved}) {
      EXPECT_EQ(texts->ip(), c.ip);
      EXPECT_EQ(texts->hostname(), c.hostname);
      EXPECT_EQ(texts->comment(), c.comment);
    }
    EXPECT_TRUE(copy.ip().empty() && copy.hostname().empty() && copy.comment().empty());
    copy = moved;
    moved = EntryTexts("1.1.1.1", "short", "");
    EXPECT_EQ(copy.comment(), c.comment);
    EXPECT_EQ(moved.hostname(), "short");
  }
  // Resizing reallocates 1000 copies that have a 60-byte hostname and appends 2000 default ones,
  // which must read empty.
  std::vector<EntryTexts> many(1000, EntryTexts("10.0.0.1", std::string(60, 'z'), "note"));
  many.resize(3000);
  EXPECT_EQ(many[999].hostname().size(), 60u);
  EXPECT_EQ(many[999].comment(), "note");
  EXPECT_TRUE(many[2999].hostname().empty());
}

}  // namespace
}  // namespace pelko::model
