#include "devserver/call_arguments.hpp"

#include <gtest/gtest.h>

#include <string>

namespace pelko::devserver {
namespace {

// Whatever path a body takes, it must come out as the general parser reads it; the first four
// take the quick one.
TEST(CallArguments, EveryBodyGivesTheValueOfTheGeneralParser) {
  const std::string bodies[] = {
      R"({"text":"127.0.0.1 a\n# 10.0.0.1 b # off\r\n\t\"q\" \\ \/ \b\f","groupName":"Imported"})",
      " \t\r\n{ \"groupId\" : \"g1\" ,\n \"text\" : \"\" } \n",
      "{}",
      R"({"a":"first","a":"last"})",
      R"({"text":"Dév ☃"})",             // not ASCII
      R"({"text":"\u00e9\ud83d\ude00"})",  // a long escape
      R"({"groupId":"g1","enabled":false,"count":3,"ids":["a","b"],"nested":{"x":null}})",
      R"(["not","an","object"])",
      R"("text")",
      "\xEF\xBB\xBF{\"a\":\"b\"}",  // a byte-order mark
  };
  constexpr std::size_t quick = 4;
  for (std::size_t i = 0; i < std::size(bodies); ++i) {
    const auto& body = bodies[i];
    const auto value = parse_call_arguments(body);
    ASSERT_TRUE(value) << body;
    EXPECT_EQ(*value, nlohmann::json::parse(body)) << body;
    EXPECT_EQ(read_plain_string_object(body).has_value(), i < quick) << body;
  }
}

TEST(CallArguments, ABodyThatIsNotJsonGivesNothing) {
  const std::string bodies[] = {
      "{",
      R"({"text":"unterminated)",
      R"({"text":"a\)",
      R"({"text":"bad \x escape"})",
      "{\"text\":\"raw\nline break\"}",
      R"({"a":"b",})",
      R"({"a":"b"} trailing)",
      R"({"a" "b"})",
      R"({'a':'b'})",
      "",
      std::string("{\"a\":\"b\0c\"}", 11),
  };
  for (const auto& body : bodies) {
    EXPECT_EQ(parse_call_arguments(body), std::nullopt) << body;
    EXPECT_TRUE(nlohmann::json::parse(body, nullptr, false).is_discarded()) << body;
  }
}

}  // namespace
}  // namespace pelko::devserver
