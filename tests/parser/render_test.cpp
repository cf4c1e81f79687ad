/*
 * Tests the writing side of the hosts parser module and its bridges back to parsing. entry_line
 * and render_entries write entries one per line. render_hosts writes the managed banner and, for
 * each enabled group, a '# [name]' header and its switched-on lines. same_enabled_text,
 * holds_enabled_lines and renders_to decide whether a text already matches the groups, and
 * flatten_entries joins the groups' entries in order. Several tests parse rendered text back to
 * show that both directions agree.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "parser/group_description.hpp"
#include "parser/hosts_parser.hpp"

namespace pelko::parser {
namespace {

using model::HostEntry;
using model::HostGroup;
using testing::describe;

// The banner as a std::string, so expected texts can be built with +; an empty render is this
// banner plus one line feed.
const std::string banner(managed_banner);

// Makes a group through HostGroup::create and then replaces its entries and state, so each test
// states only what matters to it.
HostGroup group(std::string name, std::vector<HostEntry> entries, bool enabled = true) {
  HostGroup g = HostGroup::create(name);
  g.entries = std::move(entries);
  g.enabled = enabled;
  return g;
}

// Fields are written as stored, without trimming, so a leading blank in the ip or a trailing
// ideographic space in the name survives. The enabled flag plays no part here: the switched-off
// second entry is written without a hash.
TEST(EntryLine, WritesTextsAsStoredWithTheCommentWhenThereIsOne) {
  EXPECT_EQ(entry_line(HostEntry::create("127.0.0.1", "a", "", true)), "127.0.0.1 a");
  EXPECT_EQ(entry_line(HostEntry::create("10.0.0.1", "b", "x # y", false)), "10.0.0.1 b # x # y");
  EXPECT_EQ(entry_line(HostEntry::create(" ::1", "h\u3000", "long comment text", true)),
            " ::1 h\u3000 # long comment text");

  std::string out = "before\n";
  // append_entry_line adds the same text to the end of an existing buffer, with no line feed
  // before or after it.
  append_entry_line(out, HostEntry::create("1.1.1.1", "a", "c", true));
  EXPECT_EQ(out, "before\n1.1.1.1 a # c");
}

// Only switched-on entries count, and they are compared as the joined text of their lines, not one
// entry at a time. A comment holding a line feed plus the next line's text therefore matches the
// same two lines split into two entries. Each case runs in both argument orders so the result
// stays symmetric.
TEST(SameEnabledText, ComparesTheJoinedSwitchedOnLines) {
  const auto on = [](std::string_view ip, std::string_view host, std::string_view comment = "") {
    return HostEntry::create(ip, host, comment, true);
  };
  const auto off = [](std::string_view ip, std::string_view host) { return HostEntry::create(ip, host, "", false); };
  using Entries = std::vector<HostEntry>;
  struct Case {
    const char* label;
    Entries a;
    Entries b;
    bool same;
  };
  const Case cases[] = {
      {"both empty", {}, {}, true},
      {"switched-off lines do not count", {on("1.1.1.1", "a"), off("2.2.2.2", "b")}, {off("9.9.9.9", "z"), on("1.1.1.1", "a")}, true},
      {"only switched-off lines", {off("2.2.2.2", "b")}, {}, true},
      {"one list is longer", {on("1.1.1.1", "a")}, {on("1.1.1.1", "a"), on("2.2.2.2", "b")}, false},
      {"order counts", {on("1.1.1.1", "a"), on("2.2.2.2", "b")}, {on("2.2.2.2", "b"), on("1.1.1.1", "a")}, false},
      {"the comment counts", {on("1.1.1.1", "a", "k")}, {on("1.1.1.1", "a")}, false},
      {"one line against its prefix", {on("1.1.1.1", "ab")}, {on("1.1.1.1", "a")}, false},
      {"split differently, same text", {on("1.1.1.1", "a", "x\n2.2.2.2 b")}, {on("1.1.1.1", "a", "x"), on("2.2.2.2", "b")}, true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(same_enabled_text(c.a, c.b), c.same) << c.label;
    EXPECT_EQ(same_enabled_text(c.b, c.a), c.same) << c.label << ", the other way";
  }
}

TEST(HoldsEnabledLines, AgreesWithComparingTheWholeParse) {
  const std::vector<HostGroup> groups{group("Dev", {HostEntry::create("127.0.0.1", "a", "", true),
                                                    HostEntry::create("10.0.0.1", "b", "x", true),
                                                    HostEntry::create("10.0.0.2", "c", "", false)}),
                                      group("Off", {HostEntry::create("1.1.1.1", "z", "", true)}, false),
                                      group("Empty", {})};
  const char* texts[] = {
      "127.0.0.1 a\n10.0.0.1 b # x\n",
      "# a comment\n127.0.0.1   a\n\n# 10.0.0.2 c\n10.0.0.1\tb # x",
      "127.0.0.1 a\n",
      "10.0.0.1 b # x\n127.0.0.1 a\n",
      // Entries outside the groups come first in the parse's order, whatever their place.
      "# @group Dev\n10.0.0.1 b # x\n# @end\n127.0.0.1 a\n",
      "# @group Dev\n127.0.0.1 a\n# @end\n10.0.0.1 b # x\n",
      "# @group G\n127.0.0.1 a\n# @group H\n10.0.0.1 b # x\n",
      "# @group G\n10.0.0.1 b # x\n# @group H\n127.0.0.1 a\n# @end\n",
      "127.0.0.1 a\n10.0.0.1 b # x\n1.1.1.1 z\n",
      "",
  };
  std::vector<HostEntry> switched_on;
  for (const auto& g : groups) {
    if (g.enabled) switched_on.insert(switched_on.end(), g.entries.begin(), g.entries.end());
  }
  for (const char* text : texts) {
    auto parsed = parse_hosts(text);
    ASSERT_TRUE(parsed.has_value());
    EXPECT_EQ(holds_enabled_lines(text, groups), same_enabled_text(flatten_entries(std::move(*parsed)), switched_on))
        << text;
  }
  // Fixed answers beside the agreement check, so both routes being wrong in the same way still
  // fails.
  EXPECT_TRUE(holds_enabled_lines("127.0.0.1 a\n10.0.0.1 b # x\n", groups));
  EXPECT_TRUE(holds_enabled_lines("# @group Dev\n10.0.0.1 b # x\n# @end\n127.0.0.1 a\n", groups))
      << "the line outside the group comes first";
  EXPECT_FALSE(holds_enabled_lines("127.0.0.1 a\n", groups));
}

// renders_to accepts only the exact output of render_hosts. Dropping the final line feed, adding
// one, an empty text, or a correct prefix followed by a line that lacks its comment all fail. With
// no groups, the banner plus one line feed matches.
TEST(RendersTo, TellsTheRenderedTextFromAnyOther) {
  const std::vector<HostGroup> groups{group("Dev", {HostEntry::create("127.0.0.1", "a", "", true),
                                                    HostEntry::create("10.0.0.1", "b", "x", true),
                                                    HostEntry::create("10.0.0.2", "c", "", false)}),
                                      group("Off", {HostEntry::create("1.1.1.1", "z", "", true)}, false),
                                      group("Empty", {})};
  const std::string rendered = render_hosts(groups);
  EXPECT_TRUE(renders_to(groups, rendered));
  EXPECT_TRUE(renders_to({}, banner + "\n"));
  for (const std::string& other : {rendered.substr(0, rendered.size() - 1), rendered + "\n", std::string(),
                                   rendered.substr(0, rendered.find("10.0.0.1")) + "10.0.0.1 b\n"}) {
    EXPECT_FALSE(renders_to(groups, other)) << other;
  }
}

// A disabled group is left out whole, header included. An enabled group keeps its header even when
// none of its entries is switched on, as B shows. Each group starts after an empty line, and the
// text ends with one line feed.
TEST(RenderHosts, WritesBannerHeadersAndSwitchedOnEntries) {
  EXPECT_EQ(render_hosts({}), banner + "\n");
  // So the banner itself is 47 bytes; changing its wording means changing this count.
  EXPECT_EQ(render_hosts({}).size(), 48u);
  EXPECT_EQ(render_hosts({group("Off", {HostEntry::create("1.1.1.1", "a", "", true)}, false)}), banner + "\n");

  EXPECT_EQ(render_hosts({group("Dev", {HostEntry::create("127.0.0.1", "a", "", true),
                                        HostEntry::create("10.0.0.1", "b", "x", true),
                                        HostEntry::create("10.0.0.2", "c", "", false)})}),
            banner + "\n\n# [Dev]\n127.0.0.1 a\n10.0.0.1 b # x\n");

  EXPECT_EQ(render_hosts({group("A", {HostEntry::create("1.1.1.1", "a", "", true)}),
                          group("Skipped", {HostEntry::create("9.9.9.9", "z", "", true)}, false),
                          group("B", {HostEntry::create("2.2.2.2", "b", "", false)})}),
            banner + "\n\n# [A]\n1.1.1.1 a\n\n# [B]\n");
}

TEST(RenderHosts, ReadsBackAsOneSystemGroupOfTheWrittenEntries) {
  const std::string text = render_hosts({group("A", {HostEntry::create("1.1.1.1", "a", "c", true)}),
                                         group("a:b c", {HostEntry::create("2.2.2.2", "b", "", true),
                                                         HostEntry::create("3.3.3.3", "x", "", false)})});
  const auto groups = parse_hosts(text);
  ASSERT_TRUE(groups.has_value());
  EXPECT_EQ(describe(*groups), "[System] on 1.1.1.1|a|c; off [a:b|c]|; on 2.2.2.2|b|");
}

// Unlike render_hosts, switched-off entries appear with a leading '# '. Lines are joined by line
// feeds with none at the end, and an empty list gives an empty text.
TEST(RenderEntries, JoinsLinesWithoutFinalLineFeed) {
  EXPECT_EQ(render_entries({}), "");
  EXPECT_EQ(render_entries({HostEntry::create("10.0.0.2", "c", "note", false)}), "# 10.0.0.2 c # note");
  EXPECT_EQ(render_entries({HostEntry::create("1.1.1.1", "a", "", true),
                            HostEntry::create("2.2.2.2", "long.host.name.example", "", false),
                            HostEntry::create("::1", "b", "a comment longer than fifteen", true)}),
            "1.1.1.1 a\n# 2.2.2.2 long.host.name.example\n::1 b # a comment longer than fifteen");
}

// The entry whose comment already holds ' # twice' shows that only the first hash after the names
// opens the comment. The comment's leading ideographic space is trimmed, while its inner no-break
// space is kept.
TEST(RenderEntries, ParsesBackToTheSameEntriesWithFreshIds) {
  const std::vector<HostEntry> entries = {
      HostEntry::create("0.0.0.0", "ads.example", "", true),
      HostEntry::create("10.0.0.2", "c", "switched off # twice", false),
      HostEntry::create("fe80::1%lo0", "h\u00F4st.example", "\u3000inner\u00A0space", true),
      HostEntry::create("::1", "x", "", false),
      HostEntry::create("127.0.1.1", "myhost.example.org myhost", "", true),
      HostEntry::create("::1", "localhost\tip6-localhost  ip6-loopback\u3000", "v6", false),
  };
  // Texts come back trimmed, names one blank apart; everything else as written.
  const std::vector<std::string> expected = {"on 0.0.0.0|ads.example|",
                                             "off 10.0.0.2|c|switched off # twice",
                                             "on fe80::1%lo0|h\u00F4st.example|inner\u00A0space",
                                             "off ::1|x|",
                                             "on 127.0.1.1|myhost.example.org myhost|",
                                             "off ::1|localhost ip6-localhost ip6-loopback|v6"};
  auto groups = parse_hosts(render_entries(entries));
  ASSERT_TRUE(groups.has_value());
  const auto read = flatten_entries(std::move(*groups));
  ASSERT_EQ(read.size(), entries.size());
  for (std::size_t i = 0; i < entries.size(); ++i) {
    EXPECT_EQ(describe(read[i]), expected[i]);
    // Ids come from the parse, not from the rendered text, so each must differ from its original.
    EXPECT_NE(read[i].id, entries[i].id);
  }
}

// Entries keep their order, state and ids, and every group contributes whether or not it is
// enabled: the disabled group B's entry is still included.
TEST(FlattenEntries, JoinsGroupsInOrderKeepingEachEntry) {
  std::vector<HostGroup> groups;
  groups.push_back(group("A", {HostEntry::create("1.1.1.1", "a", "", true), HostEntry::create("2.2.2.2", "b", "", false)}));
  groups.push_back(group("Empty", {}));
  groups.push_back(group("B", {HostEntry::create("3.3.3.3", "c", "k", true)}, false));
  const auto ids = std::vector{groups[0].entries[0].id, groups[0].entries[1].id, groups[2].entries[0].id};

  const auto entries = flatten_entries(std::move(groups));
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(describe(entries[0]) + "; " + describe(entries[1]) + "; " + describe(entries[2]),
            "on 1.1.1.1|a|; off 2.2.2.2|b|; on 3.3.3.3|c|k");
  for (std::size_t i = 0; i < ids.size(); ++i) EXPECT_EQ(entries[i].id, ids[i]);
  EXPECT_TRUE(flatten_entries({}).empty());
}

// When only one group holds entries, that group's vector is moved out rather than copied, so the
// result keeps the original storage pointer.
TEST(FlattenEntries, HandsOverTheListOfTheOnlyFilledGroup) {
  std::vector<HostGroup> groups;
  groups.push_back(group("Empty", {}));
  groups.push_back(group("A", {HostEntry::create("1.1.1.1", "a", "", true)}));
  const HostEntry* storage = groups[1].entries.data();
  const auto entries = flatten_entries(std::move(groups));
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries.data(), storage);
}

}  // namespace
}  // namespace pelko::parser
