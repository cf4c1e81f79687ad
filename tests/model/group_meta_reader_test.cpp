/*
 * Checks read_group_metas, which reads a JSON list where each group's metadata is either an object
 * with named fields or a five-item array in fixed order. Timestamps with offsets are normalised to
 * UTC, unknown object fields are skipped, and fileName is taken only from an object and only when
 * it is a string. Failures carry a message and a place, and describe turns them into text ending
 * with a line and column.
 */
#include "model/group_meta_reader.hpp"

#include <gtest/gtest.h>

namespace pelko::model {
namespace {

// Returns "ok" for readable text, so one comparison covers both success and the failure message.
std::string describe(std::string_view text) {
  auto read = read_group_metas(text);
  return read ? "ok" : read.error().describe(text);
}

TEST(GroupMetaReader, ReadsObjectAndArrayForms) {
  const auto read = read_group_metas(R"([
    {"id":"a","name":"A","enabled":true,"createdAt":"2025-03-01T16:15:30+08:00","updatedAt":"2025-03-01T08:15:30Z","extra":[1,{"x":null}]},
    ["b","B",false,"2025-03-01T08:15:30Z","2025-03-01T08:15:30.5Z"]
  ])");
  ASSERT_TRUE(read) << read.error().message;
  ASSERT_EQ(read->size(), 2u);
  EXPECT_EQ((*read)[0].id, "a");
  // The +08:00 offset is folded into UTC, so 16:15:30 local becomes 08:15:30Z.
  EXPECT_EQ((*read)[0].created_at.to_rfc3339(), "2025-03-01T08:15:30Z");
  EXPECT_EQ((*read)[1].name, "B");
  EXPECT_FALSE((*read)[1].enabled);
  // Half a second prints as three fraction digits.
  EXPECT_EQ((*read)[1].updated_at.to_rfc3339(), "2025-03-01T08:15:30.500Z");
  EXPECT_TRUE(read_group_metas("[]").value().empty());
  // With no fileName in the text, the field stays empty.
  EXPECT_FALSE((*read)[0].file_name);
}

TEST(GroupMetaReader, RecordedFileNameOnlyInObjectForm) {
  const std::string times = R"("createdAt":"2025-03-01T08:15:30Z","updatedAt":"2025-03-01T08:15:30Z")";
  const auto read = read_group_metas(R"([{"id":"a","name":"A","enabled":true,)" + times + R"(,"fileName":"A~2.hosts"}])");
  ASSERT_TRUE(read) << read.error().message;
  EXPECT_EQ((*read)[0].file_name, "A~2.hosts");
  // A repeated fileName is still an error even though the field is optional.
  EXPECT_EQ(describe(R"([{"fileName":"x","fileName":"y"}])"), "duplicate field `fileName` at line 1 column 27");
  // A non-string fileName is ignored rather than refused.
  for (std::string_view other : {"null", "5", "[\"A~2.hosts\"]"}) {
    const auto not_text = read_group_metas(R"([{"id":"a","name":"A","enabled":true,)" + times + ",\"fileName\":" +
                                           std::string(other) + "}]");
    ASSERT_TRUE(not_text) << other << ": " << not_text.error().message;
    EXPECT_EQ((*not_text)[0].file_name, std::nullopt) << other;
  }
  // The array form stops at five items, so a sixth is read as trailing text.
  EXPECT_EQ(describe(R"([["a","A",true,"2025-03-01T08:15:30Z","2025-03-01T08:15:30Z","A~2.hosts"]])"),
            "trailing characters at line 1 column 72");
}

TEST(GroupMetaReader, RefusesBadElementsWithPlaces) {
  const std::string t = R"("createdAt":"2025-03-01T08:15:30Z")";
  struct Case {
    std::string text;
    std::string expected;
  };
  // Each error names what was wrong and where reading stopped. A quoted "true" is not a boolean, a
  // four-item array is too short, a top-level object is not a list, and a bare string is not a
  // group. Nesting 200 brackets fails on the depth limit at column 129.
  const Case cases[] = {
      {R"([{"id":"a","name":"A","enabled":"true",)" + t + "}]",
       "invalid type: string \"true\", expected a boolean at line 1 column 38"},
      {R"([{"id":"a","name":"A","enabled":true,)" + t + "}]", "missing field `updatedAt` at line 1 column 72"},
      {R"([{"id":"a","id":"b"}])", "duplicate field `id` at line 1 column 15"},
      {R"([["a","A",true,"2025-03-01T08:15:30Z"]])",
       "invalid length 4, expected struct GroupMeta with 5 elements at line 1 column 38"},
      {R"([["a","A",true,"2025-03-01T08:15:30Z","2025-03-01T08:15:30Z",6]])", "trailing characters at line 1 column 62"},
      {R"([{"id":1}])", "invalid type: integer `1`, expected a string at line 1 column 8"},
      {R"([{"id":null}])", "invalid type: null, expected a string at line 1 column 11"},
      {R"([{"id":"a","name":"A","enabled":true,"createdAt":"yesterday"}])",
       "input contains invalid characters at line 1 column 60"},
      {R"({"id":"a"})", "invalid type: map, expected a sequence at line 1 column 10"},
      {"[\"a\"]", "invalid type: string \"a\", expected struct GroupMeta at line 1 column 4"},
      {"[] x", "trailing characters at line 1 column 4"},
      {"", "syntax error while parsing value - unexpected end of input; expected '[', '{', or a literal at line 1 column 0"},
      {std::string(200, '['), "recursion limit exceeded at line 1 column 129"},
  };
  for (const auto& c : cases) EXPECT_EQ(describe(c.text), c.expected) << c.text;
}

TEST(GroupMetaReader, TruncatedTextsNeverRead) {
  const std::string full =
      R"([{"id":"a","name":"A","enabled":true,"createdAt":"2025-03-01T08:15:30Z","updatedAt":"2025-03-01T08:15:30Z"}])";
  ASSERT_TRUE(read_group_metas(full));
  // Every proper prefix of a valid text, down to empty, must fail, so cut-off text is never read
  // as a shorter valid list.
  for (std::size_t length = 0; length < full.size(); ++length) {
    EXPECT_FALSE(read_group_metas(std::string_view(full).substr(0, length))) << length;
  }
}

}  // namespace
}  // namespace pelko::model
