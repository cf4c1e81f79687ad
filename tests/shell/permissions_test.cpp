/*
 * Tests the command permission rules. matches_glob matches window-name patterns, and
 * is_builtin_command looks for the plugin: prefix, case-sensitively. check_permission allows a
 * command only when the set lists it exactly and the caller's origin passes the set's rule. A
 * refusal is an error text naming both the command and the condition that failed.
 */
#include "shell/permissions.hpp"

#include <gtest/gtest.h>

namespace pelko::shell {
namespace {

TEST(Glob, MatchesWildcardsAndLiterals) {
  struct Case {
    const char* pattern;
    const char* text;
    bool matches;
  };
  // * matches any run of characters, even an empty one, and ? exactly one, as m*n against mn and
  // ?ain against ain show. The empty pattern matches only empty text, and a repeated star acts as
  // one.
  const Case cases[] = {
      {"main", "main", true},      {"main", "Main", false},     {"main", "main2", false},
      {"main*", "main-2", true},   {"*", "", true},             {"*", "anything", true},
      {"?ain", "main", true},      {"?ain", "ain", false},      {"m*n", "mn", true},
      {"m*n", "mxxnxn", true},     {"m*n", "mxxnx", false},     {"*a*b", "xaxxb", true},
      {"", "", true},              {"", "main", false},         {"a**", "a", true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(matches_glob(c.pattern, c.text), c.matches) << c.pattern << " vs " << c.text;
  }
}

TEST(Permissions, BuiltinCommandsAreRecognisedByTheirPrefix) {
  EXPECT_TRUE(is_builtin_command("plugin:window|start_dragging"));
  EXPECT_FALSE(is_builtin_command("get_groups"));
  EXPECT_FALSE(is_builtin_command("Plugin:window|hide"));
}

TEST(Permissions, ListedCommandFromOwnContentInMatchingWindowIsAllowed) {
  PermissionSet set{{"plugin:window|start_dragging", "plugin:dialog|confirm"}, {true, {"main"}}};
  EXPECT_TRUE(check_permission(set, "plugin:window|start_dragging", {"main", true}));
  EXPECT_TRUE(check_permission(set, "plugin:dialog|confirm", {"main", true}));
}

TEST(Permissions, RefusesWithAReasonNamingTheCommand) {
  // With the rule's flag set, a caller not from own content is refused. A window outside the list
  // is refused too, an empty name included. Commands must match in full, so a truncated name
  // fails.
  const PermissionSet set{{"plugin:window|start_dragging"}, {true, {"main"}}};
  struct Case {
    const char* command;
    CallOrigin origin;
    const char* reason;
  };
  const Case cases[] = {
      {"plugin:window|set_size", {"main", true}, "not in the permission set"},
      {"plugin:window|start_draggin", {"main", true}, "not in the permission set"},
      {"plugin:window|start_dragging", {"main", false}, "own content"},
      {"plugin:window|start_dragging", {"other", true}, "window `other`"},
      {"plugin:window|start_dragging", {"", true}, "window ``"},
  };
  for (const auto& c : cases) {
    const auto result = check_permission(set, c.command, c.origin);
    ASSERT_FALSE(result) << c.command;
    EXPECT_NE(result.error().find(c.command), std::string::npos) << result.error();
    EXPECT_NE(result.error().find(c.reason), std::string::npos) << result.error();
  }
}

TEST(Permissions, RemoteCallersPassOnlyWhenTheRuleAllowsThem) {
  // With the flag clear, a remote caller passes when its window matches a pattern. With no window
  // patterns, even an own-content call from main is refused.
  const PermissionSet open{{"plugin:app|name"}, {false, {"main*"}}};
  EXPECT_TRUE(check_permission(open, "plugin:app|name", {"main-2", false}));
  const PermissionSet no_windows{{"plugin:app|name"}, {false, {}}};
  EXPECT_FALSE(check_permission(no_windows, "plugin:app|name", {"main", true}));
}

}  // namespace
}  // namespace pelko::shell
