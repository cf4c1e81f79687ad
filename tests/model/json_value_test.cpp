#include "model/json/json_value.hpp"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "model/json/value_readers.hpp"

namespace pelko::model::json {
namespace {

TEST(JsonValue, KeepsDuplicatesOrderAndNumberKinds) {
  const auto value = parse_text(R"({"b":1,"a":-1,"b":1.5,"c":18446744073709551615,"d":18446744073709551616})");
  ASSERT_TRUE(value);
  ASSERT_EQ(value->members.size(), 5u);
  EXPECT_EQ(value->members[0].key, "b");
  EXPECT_EQ(value->members[2].key, "b");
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

TEST(JsonValue, RefusesInvalidUtf8AndDeepDomValues) {
  EXPECT_FALSE(parse_text("\"\xFF\""));
  nlohmann::json deep = nlohmann::json::array();
  for (int i = 0; i < 300; ++i) deep = nlohmann::json::array({deep});
  const auto converted = from_dom(deep);
  ASSERT_FALSE(converted);
  EXPECT_EQ(converted.error().message, "recursion limit exceeded");
  EXPECT_EQ(from_dom(nlohmann::json{{"k", "v"}}).value().members.at(0).value.text, "v");
}

}  // namespace
}  // namespace pelko::model::json
