/*
 * Checks that CompactString stays 16 bytes and keeps its text through copy, move and assignment.
 * The cases cover the empty string, texts of exactly 15 and 16 bytes, a long text and an embedded
 * NUL. A moved-from value reads as empty.
 */
#include "model/compact_string.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace pelko::model {
namespace {

TEST(CompactString, KeepsShortAndLongTextsThroughCopiesAndMoves) {
  static_assert(sizeof(CompactString) == 16);
  for (std::string text : {std::string(), std::string("0.0.0.0"), std::string(15, 'x'), std::string(16, 'y'),
                           std::string("host.example.with.a.long.name"), std::string("a\0b", 3)}) {
    CompactString original(text);
    CompactString copy = original;
    CompactString moved = std::move(copy);
    EXPECT_EQ(original.view(), text);
    EXPECT_EQ(moved.view(), text);
    EXPECT_TRUE(copy.empty());
    copy = moved;
    moved = CompactString("short");
    EXPECT_EQ(copy.view(), text);
    EXPECT_EQ(moved.view(), "short");
  }
  // Growing the vector copies 1000 long texts and default-builds 2000 more, so long texts must
  // survive reallocation and new ones must read empty.
  std::vector<CompactString> many(1000, CompactString(std::string(40, 'z')));
  many.resize(3000);
  EXPECT_EQ(many[999].size(), 40u);
  EXPECT_TRUE(many[2999].empty());
}

}  // namespace
}  // namespace pelko::model
