/*
 * Checks error_text. A JSON string gives its content unquoted, even when empty, and any other
 * value gives its compact JSON text.
 */
#include "shell/detail/reply_sink.hpp"

#include <gtest/gtest.h>

namespace pelko::shell::detail {
namespace {

TEST(ReplyErrorText, StringsAsTheyAreOtherValuesAsJson) {
  EXPECT_EQ(error_text(nlohmann::json("Group not found: 42")), "Group not found: 42");
  EXPECT_EQ(error_text(nlohmann::json("")), "");
  EXPECT_EQ(error_text(nlohmann::json{{"code", 3}}), R"({"code":3})");
  EXPECT_EQ(error_text(nlohmann::json(17)), "17");
  EXPECT_EQ(error_text(nlohmann::json(nullptr)), "null");
}

}  // namespace
}  // namespace pelko::shell::detail
