/*
 * Checks that new_id yields lower-case version-4 UUID text with the variant bits set and no
 * repeats, and that Uuid::parse accepts only that exact 36-character form.
 */
#include "model/uuid.hpp"

#include <gtest/gtest.h>

#include <set>

namespace pelko::model {
namespace {

// Position 14 holds the version digit and position 19 the variant nibble, which must be 8, 9, a or
// b; all 2000 draws must differ.
TEST(Uuid, TextIsVersion4WithTheVariantBits) {
  std::set<std::string> seen;
  for (int i = 0; i < 2000; ++i) {
    const std::string id = new_id();
    ASSERT_EQ(id.size(), 36u);
    for (std::size_t p : {8u, 13u, 18u, 23u}) EXPECT_EQ(id[p], '-');
    EXPECT_EQ(id[14], '4');
    EXPECT_NE(std::string("89ab").find(id[19]), std::string::npos) << id;
    EXPECT_EQ(id.find_first_not_of("0123456789abcdef-"), std::string::npos) << id;
    seen.insert(id);
  }
  EXPECT_EQ(seen.size(), 2000u);
}

TEST(Uuid, ParseAcceptsOnlyTheExactTextForm) {
  const Uuid id = Uuid::random();
  EXPECT_EQ(Uuid::parse(id.text()), id);
  std::string upper = id.text();
  for (auto& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  // An id made only of digits upper-cases to itself, so the refusal is checked only when a letter
  // changed.
  if (upper != id.text()) {
    EXPECT_FALSE(Uuid::parse(upper));
  }
  EXPECT_FALSE(Uuid::parse(id.text() + " "));
  EXPECT_FALSE(Uuid::parse(id.text().substr(1)));
  EXPECT_FALSE(Uuid::parse("0123456789abcdef0123456789abcdef0123"));
}

}  // namespace
}  // namespace pelko::model
