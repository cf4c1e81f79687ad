/*
 * Drives parse_hosts through tables of input text and compares the describe() form of the groups
 * it returns, so each case states the full outcome. An entry is an address-like first word plus at
 * least one name; a leading hash switches the entry off, and a later hash starts its comment. '#
 * @group name' and '# @end' markers put entries into named groups, and entries outside any block
 * form a System group that is listed first. Only well-formed UTF-8 white space separates words,
 * and malformed bytes or a leading byte-order mark stay part of the text. Separate tests check
 * CRLF input and that each parse mints fresh ids.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "model/uuid.hpp"
#include "parser/group_description.hpp"
#include "parser/hosts_parser.hpp"

namespace pelko::parser {
namespace {

using testing::describe;

// Wraps parse_hosts for cases that must succeed. A failure is recorded and an empty list is
// returned, so the comparison still runs and prints the expected text.
std::vector<model::HostGroup> parse(std::string_view text) {
  auto groups = parse_hosts(text);
  EXPECT_TRUE(groups.has_value());
  return groups ? std::move(*groups) : std::vector<model::HostGroup>{};
}

struct ParseCase {
  const char* label;
  std::string text;
  std::string expected;  // describe() of the groups
};

// gtest uses this to print a parameter, so a failing case is named by its label instead of dumping
// its raw text and expectation.
void PrintTo(const ParseCase& c, std::ostream* os) { *os << c.label; }

class ParseHostsCases : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseHostsCases, GivesTheGroupsAndEntries) {
  EXPECT_EQ(describe(parse(GetParam().text)), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, ParseHostsCases,
    ::testing::Values(
        ParseCase{"empty text", "", ""},
        ParseCase{"blank lines only", "\n  \n\t\r\n\n", ""},
        ParseCase{"comments only", "# a comment\n#\n# Note\n", ""},
        ParseCase{"comment trimmed", "127.0.0.1 localhost # main ", "[System] on 127.0.0.1|localhost|main"},
        ParseCase{"switched-off lines", "#127.0.0.1 foo\n   # 127.0.0.1 foo\n",
                  "[System] off 127.0.0.1|foo|; off 127.0.0.1|foo|"},
        ParseCase{"second hash starts an empty data part", "## 127.0.0.1 foo", ""},
        ParseCase{"comment words that are no address", "# This is a comment", ""},
        ParseCase{"a colon in the first word", "# Note: see below", "[System] off Note:|see below|"},
        ParseCase{"IPv6 addresses", "::1 localhost\nfe80::1%lo0 myhost",
                  "[System] on ::1|localhost|; on fe80::1%lo0|myhost|"},
        ParseCase{"first word no address, or no second word", "localhost 127.0.0.1\n10.0.0.1\n10.0.0.2 # c", ""},
        ParseCase{"address not validated", "1abc host", "[System] on 1abc|host|"},
        ParseCase{"hash inside the hostname", "1.2.3.4 a#b c", "[System] on 1.2.3.4|a|b c"},
        ParseCase{"later hashes stay in the comment", "1.2.3.4 a # b # c", "[System] on 1.2.3.4|a|b # c"},
        ParseCase{"tabs and runs of spaces", "\t0.0.0.0\t\t ads.example  \t#\tblocked\t",
                  "[System] on 0.0.0.0|ads.example|blocked"},
        ParseCase{"last line without line feed", "1.1.1.1 a\n2.2.2.2 b", "[System] on 1.1.1.1|a|; on 2.2.2.2|b|"},
        ParseCase{"rendered header with a colon", "# [a:b c]", "[System] off [a:b|c]|"}));

// Every word after the address is a name of it; they are kept as one text, one blank apart.
INSTANTIATE_TEST_SUITE_P(
    SeveralNames, ParseHostsCases,
    ::testing::Values(
        ParseCase{"two names", "127.0.1.1 myhost.example.org myhost",
                  "[System] on 127.0.1.1|myhost.example.org myhost|"},
        ParseCase{"three names after a run of blanks", "::1     localhost ip6-localhost ip6-loopback",
                  "[System] on ::1|localhost ip6-localhost ip6-loopback|"},
        ParseCase{"tab-separated names", "127.0.1.1\tmyhost.example.org\t\tmyhost\t",
                  "[System] on 127.0.1.1|myhost.example.org myhost|"},
        ParseCase{"a switched-off line with several names", "#\t10.0.0.2  a.test \t b.test c.test",
                  "[System] off 10.0.0.2|a.test b.test c.test|"},
        ParseCase{"a comment after several names", "127.0.0.1 localhost loopback # main ",
                  "[System] on 127.0.0.1|localhost loopback|main"},
        ParseCase{"a hash inside the second name starts the comment", "1.2.3.4 a b#c d",
                  "[System] on 1.2.3.4|a b|c d"},
        ParseCase{"names in a block", "# @group A\n10.0.0.1 a b\n# 10.0.0.2 c  d # off\n# @end",
                  "[A] on 10.0.0.1|a b|; off 10.0.0.2|c d|off"}));

// A marker must read exactly '@group' followed by a blank and a non-blank name, or '@end' with
// nothing after it apart from blanks. Near-misses such as '@Group', '@groupA' or '@end # done' are
// neither markers nor entries, so they vanish and leave an open block open. A new opener closes
// the previous block, an empty block still yields a group, and a stray closer is ignored. A block
// named System stays separate from the implicit System group.
INSTANTIATE_TEST_SUITE_P(
    Markers, ParseHostsCases,
    ::testing::Values(
        ParseCase{"entries outside a block go to System, first",
                  "# @group A\n1.1.1.1 a\n# @end\n2.2.2.2 b", "[System] on 2.2.2.2|b|\n[A] on 1.1.1.1|a|"},
        ParseCase{"an opener closes the open group", "# @group A\n1.1.1.1 a\n# @group B\n2.2.2.2 b",
                  "[A] on 1.1.1.1|a|\n[B] on 2.2.2.2|b|"},
        ParseCase{"lines that are no markers and no entries",
                  "# @group\n# @group   \n# @Group A\n# @end # done\n#@ended\n# @groupA\n1.1.1.1 a", "[System] on 1.1.1.1|a|"},
        ParseCase{"lines that are no closers leave the group open", "# @group A\n# @end # done\n#@ended\n# @End\n1.1.1.1 a",
                  "[A] on 1.1.1.1|a|"},
        ParseCase{"the name keeps a hash", "# @group A # note\n1.1.1.1 a", "[A # note] on 1.1.1.1|a|"},
        ParseCase{"no space after the hash, a run before the name", "#@group   My Group", "[My Group]"},
        ParseCase{"empty block, stray closer", "# @group Empty\n  #@end  \n# @end\n3.3.3.3 c",
                  "[System] on 3.3.3.3|c|\n[Empty]"},
        ParseCase{"a marker group named System", "# @group System\n1.1.1.1 a\n# @end\n2.2.2.2 b",
                  "[System] on 2.2.2.2|b|\n[System] on 1.1.1.1|a|"},
        ParseCase{"switched-off entries inside a block", "# @group A\n# 1.1.1.1 a # old\n#\t@end\t",
                  "[A] off 1.1.1.1|a|old"},
        ParseCase{"entries before, between and after blocks",
                  "1.1.1.1 a\n# @group A\n2.2.2.2 b\n# @end\n3.3.3.3 c\n# @group B\n4.4.4.4 d\n# @end\n5.5.5.5 e",
                  "[System] on 1.1.1.1|a|; on 3.3.3.3|c|; on 5.5.5.5|e|\n[A] on 2.2.2.2|b|\n[B] on 4.4.4.4|d|"}));

// U+00A0, U+3000, U+2003, U+0085 and U+2028 are white space; U+200B and U+FEFF are not.
INSTANTIATE_TEST_SUITE_P(
    UnicodeText, ParseHostsCases,
    ::testing::Values(
        ParseCase{"ideographic and no-break spaces between words",
                  "1.1.1.1\u3000host\u00A0extra #\u2003note\u3000", "[System] on 1.1.1.1|host extra|note"},
        ParseCase{"next line and line separator around a line", "\u0085\u20281.1.1.1 a\u2028",
                  "[System] on 1.1.1.1|a|"},
        ParseCase{"Unicode spaces in markers", "\u3000#\u00A0@group\u3000\u2003 Wide \u3000\n1.1.1.1 a\n#\u0085@end\u2028",
                  "[Wide] on 1.1.1.1|a|"},
        ParseCase{"characters that are not white space stay in words",
                  "1.1.1.1 a\u200Bb c\n1.1.1.2 h\u00F4st\uFEFF", "[System] on 1.1.1.1|a\u200Bb c|; on 1.1.1.2|h\u00F4st\uFEFF|"},
        ParseCase{"a byte-order mark stays part of the first line", "\uFEFF127.0.0.1 a\n10.0.0.1 b",
                  "[System] on 10.0.0.1|b|"},
        ParseCase{"a byte-order mark before a marker", "\uFEFF# @group A\n1.1.1.1 a", "[System] on 1.1.1.1|a|"},
        ParseCase{"an overlong space is no white space", "1.1.1.1 a\xc0\xa0" "b\xc0\xa0 # \xc0\xa0" "c\xc0\xa0",
                  "[System] on 1.1.1.1|a\xc0\xa0" "b\xc0\xa0|\xc0\xa0" "c\xc0\xa0"},
        ParseCase{"malformed UTF-8 is kept as it is", "1.1.1.1 \xff\xfe\n2.2.2.2 b\xe2\x80\n3.3.3.3 \xe3\x80 c",
                  "[System] on 1.1.1.1|\xff\xfe|; on 2.2.2.2|b\xe2\x80|; on 3.3.3.3|\xe3\x80 c|"}));

// Each text is rewritten with CRLF endings and must parse to the same groups as with plain line
// feeds, so a carriage return never sticks to a name, comment or marker. The non-empty check keeps
// the comparison from passing on two empty results.
TEST(ParseHosts, CarriageReturnLineEndsReadLikeLineFeeds) {
  const std::vector<std::string> texts = {
      "1.1.1.1 a # c\n# @group A\n#2.2.2.2 b\n# @end\n",
      "# @group B\n\n  \n3.3.3.3 c\n",
  };
  for (const std::string& text : texts) {
    std::string crlf;
    for (char c : text) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    EXPECT_EQ(describe(parse(crlf)), describe(parse(text))) << text;
    EXPECT_FALSE(describe(parse(crlf)).empty());
  }
}

// Each group from two parses of the same text must be switched on, have equal created and updated
// times, and carry a parseable UUID. Collecting every group and entry id into one set shows that
// none repeats, within a parse or across parses.
TEST(ParseHosts, GroupsAreFreshAndSwitchedOn) {
  const std::string text = "1.1.1.1 a\n2.2.2.2 b\n# @group A\n# @end\n";
  const auto first = parse(text);
  const auto second = parse(text);
  // Two groups per parse: System for the two loose entries and the empty block A.
  ASSERT_EQ(first.size(), 2u);
  ASSERT_EQ(second.size(), 2u);

  std::set<std::string> ids;
  for (const auto* groups : {&first, &second}) {
    for (const auto& group : *groups) {
      EXPECT_TRUE(group.enabled);
      EXPECT_EQ(group.created_at, group.updated_at);
      EXPECT_TRUE(model::Uuid::parse(group.id).has_value()) << group.id;
      ids.insert(group.id);
      for (const auto& entry : group.entries) ids.insert(entry.id.text());
    }
  }
  EXPECT_EQ(ids.size(), 8u);  // 2 groups and 2 entries per parse, none shared
}

}  // namespace
}  // namespace pelko::parser
