/*
 * Tests how the hosts file path is chosen. windows_system_hosts_path takes an environment lookup
 * function, so each case feeds it a map instead of the real environment. native_system_hosts_path
 * gives the path for the running platform.
 */
#include "platform/system_hosts_path.hpp"

#include <gtest/gtest.h>

#include <map>

namespace pelko::platform {
namespace {

TEST(SystemHostsPath, WindowsRuleTakesTheFirstUsableRoot) {
  struct Case {
    std::map<std::string, std::string> environment;
    std::string expected;
  };
  // The cases show the rules. SystemRoot is tried before WINDIR. A value that is blank (Unicode
  // white space included) or not valid UTF-8 is skipped. A usable value is kept untrimmed. A
  // trailing slash or backslash is not doubled, and a bare drive gets no separator. With no usable
  // value, the path falls back to C:\Windows.
  const Case cases[] = {
      {{{"SystemRoot", "C:\\WINDOWS"}}, "C:\\WINDOWS\\System32\\drivers\\etc\\hosts"},
      {{{"SystemRoot", "D:\\Win\\"}}, "D:\\Win\\System32\\drivers\\etc\\hosts"},
      {{{"SystemRoot", "D:/Win/"}}, "D:/Win/System32\\drivers\\etc\\hosts"},
      {{{"SystemRoot", "E:"}}, "E:System32\\drivers\\etc\\hosts"},
      {{{"SystemRoot", "  "}, {"WINDIR", "F:\\W"}}, "F:\\W\\System32\\drivers\\etc\\hosts"},
      {{{"SystemRoot", "\xFF"}, {"WINDIR", "F:\\W"}}, "F:\\W\\System32\\drivers\\etc\\hosts"},
      {{{"SystemRoot", " G:\\W "}}, " G:\\W \\System32\\drivers\\etc\\hosts"},  // used untrimmed
      {{{"WINDIR", "\xE3\x80\x80"}}, "C:\\Windows\\System32\\drivers\\etc\\hosts"},
      {{}, "C:\\Windows\\System32\\drivers\\etc\\hosts"},
  };
  for (const auto& c : cases) {
    // The lambda captures the current case by reference, so it is rebuilt on each iteration. A
    // name missing from the map gives nullopt, as an unset variable would.
    const auto lookup = [&](std::string_view name) -> std::optional<std::string> {
      const auto found = c.environment.find(std::string(name));
      if (found == c.environment.end()) return std::nullopt;
      return found->second;
    };
    EXPECT_EQ(windows_system_hosts_path(lookup), c.expected);
  }
}

// The expected path is fixed at /etc/hosts, so this case holds only on Linux.
TEST(SystemHostsPath, LinuxUsesEtcHosts) { EXPECT_EQ(native_system_hosts_path(), "/etc/hosts"); }

}  // namespace
}  // namespace pelko::platform
