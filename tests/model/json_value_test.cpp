/*
 * Checks parse_text, which turns JSON text into a Value tree. The tree keeps every object member
 * in order, duplicates included, and tags each number as Unsigned, Integer or Float. Typed readers
 * such as read_u64 name in their messages what they found. Parse errors are described with a line
 * and column, and from_dom converts an nlohmann::json tree into the same Value form under a depth
 * limit.
 */
#include "model/json/json_value.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include <nlohmann/json.hpp>

#include "model/json/value_readers.hpp"

namespace pelko::model::json {
namespace {

TEST(JsonValue, KeepsDuplicatesOrderAndNumberKinds) {
  // 18446744073709551615, the largest u64, stays Unsigned, while one more falls to Float.
  const auto value = parse_text(R"({"b":1,"a":-1,"b":1.5,"c":18446744073709551615,"d":18446744073709551616})");
  ASSERT_TRUE(value);
  ASSERT_EQ(value->members.size(), 5u);
  EXPECT_EQ(value->members[0].key, "b");
  EXPECT_EQ(value->members[2].key, "b");
  // A non-negative whole number is Unsigned, a negative one is Integer, and a fraction is Float.
  EXPECT_EQ(value->members[0].value.kind, Value::Kind::Unsigned);
  EXPECT_EQ(value->members[1].value.kind, Value::Kind::Integer);
  EXPECT_EQ(value->members[2].value.kind, Value::Kind::Float);
  EXPECT_EQ(read_u64(value->members[3].value).value(), 18446744073709551615ULL);
  EXPECT_EQ(value->members[4].value.kind, Value::Kind::Float);
}

TEST(JsonValue, TypedReadsNameWhatTheyFound) {
  struct Case {
    std::string text;
    std::string message;
  };
  const Case cases[] = {
      {"-1", "invalid value: integer `-1`, expected u64"},
      {"1.5", "invalid type: floating point `1.5`, expected u64"},
      {"\"7\"", "invalid type: string \"7\", expected u64"},
      {"[1]", "invalid type: sequence, expected u64"},
      {"true", "invalid type: boolean `true`, expected u64"},
  };
  for (const auto& c : cases) {
    auto read = read_u64(parse_text(c.text).value());
    ASSERT_FALSE(read) << c.text;
    EXPECT_EQ(read.error().message, c.message);
  }
}

TEST(JsonValue, ReadsTheWholeTextThroughNulBytes) {
  using namespace std::string_literals;
  struct Case {
    std::string text;
    std::string described;
  };
  // The whole string is parsed, NUL bytes included. A NUL after a complete value counts as
  // trailing text, while a NUL where a value or string character belongs is a syntax error at that
  // byte.
  const Case cases[] = {
      {"{\"a\":1}\0garbage"s, "trailing characters at line 1 column 8"},
      {"{\"a\":1} \0"s, "trailing characters at line 1 column 9"},
      {"{\"a\":\0 1}"s, "syntax error while parsing value - unexpected NUL byte; expected '[', '{', or a literal at line 1 column 6"},
      {"\0"s, "syntax error while parsing value - unexpected NUL byte; expected '[', '{', or a literal at line 1 column 1"},
      {"[\"a\0\"]"s,
       "syntax error while parsing value - invalid string: control character U+0000 (NUL) must be escaped to \\u0000; "
       "last read: '\"a<U+0000>' at line 1 column 4"},
  };
  for (const auto& c : cases) {
    const auto value = parse_text(c.text);
    ASSERT_FALSE(value) << c.described;
    EXPECT_EQ(value.error().describe(c.text), c.described);
  }
}

TEST(JsonValue, NumbersBeyondADoubleReadAsInfinite) {
  // Numbers beyond double range, including negative ones, become infinite, and an underflowing one
  // becomes zero. A 401-digit integer also reads as an infinite Float, while a quoted number stays
  // text.
  const std::string text = R"({"big":1e400,"list":[-1E+999,2,"1e400"],"tiny":1e-400,"long":1)" + std::string(400, '0') + "}";
  const auto value = parse_text(text);
  ASSERT_TRUE(value) << value.error().describe(text);
  ASSERT_EQ(value->members.size(), 4u);
  EXPECT_EQ(value->members[0].value.kind, Value::Kind::Float);
  EXPECT_EQ(value->members[0].value.floating, HUGE_VAL);
  // The value's end offset is the byte where the number stops, which here is the first comma.
  EXPECT_EQ(value->members[0].value.end, text.find(','));
  const auto& list = value->members[1].value.items;
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[0].floating, -HUGE_VAL);
  EXPECT_EQ(list[1].unsigned_integer, 2u);
  EXPECT_EQ(list[2].text, "1e400");
  EXPECT_EQ(value->members[2].value.floating, 0.0);
  EXPECT_EQ(value->members[3].value.floating, HUGE_VAL);
  // read_u64 refuses an infinite value as a float and prints it as inf.
  EXPECT_EQ(read_u64(value->members[0].value).error().message, "invalid type: floating point `inf`, expected u64");
  // Still a fault where the text around it is one.
  EXPECT_EQ(parse_text("[1e400 x]").error().describe("[1e400 x]").substr(0, 12), "syntax error");
}

TEST(JsonValue, RefusesInvalidUtf8AndDeepDomValues) {
  // A lone 0xFF byte is not valid UTF-8, so the string is refused.
  EXPECT_FALSE(parse_text("\"\xFF\""));
  nlohmann::json deep = nlohmann::json::array();
  // Wrapping 300 times nests 301 arrays, deeper than from_dom accepts.
  for (int i = 0; i < 300; ++i) deep = nlohmann::json::array({deep});
  const auto converted = from_dom(deep);
  ASSERT_FALSE(converted);
  EXPECT_EQ(converted.error().message, "recursion limit exceeded");
  // A shallow object converts, and its string member reads back as text.
  EXPECT_EQ(from_dom(nlohmann::json{{"k", "v"}}).value().members.at(0).value.text, "v");
}

}  // namespace
}  // namespace pelko::model::json
