/*
 * Tests run_and_capture, which starts a program by name with an argument list and returns its
 * standard output, exit code and terminating signal, or an error with an errno code and text. The
 * cases check that output is binary-safe, that standard input is empty, that arguments are passed
 * word by word, that output larger than a pipe is read in full, how a signal differs from an exit
 * code, and what happens with a program that cannot be found.
 */
#include "platform/process.hpp"

#include <gtest/gtest.h>

#include <csignal>

namespace pelko::platform {
namespace {

TEST(RunAndCapture, CapturesStandardOutputAndTheExitCode) {
  // The printf output contains a NUL byte, so comparing against a 7-byte std::string checks that
  // output is not cut at the first zero. The stderr line must not show up in standard_output.
  auto run = run_and_capture("sh", {"-c", "printf 'out\\0put'; echo err >&2; exit 3"});
  ASSERT_TRUE(run.has_value()) << run.error().text();
  EXPECT_EQ(run->standard_output, std::string("out\0put", 7));
  EXPECT_EQ(run->exit_code, 3);
}

TEST(RunAndCapture, GivesTheChildAnEmptyStandardInput) {
  // wc -c counts the bytes it reads from standard input. Getting "0" shows the child saw
  // end-of-file at once, rather than inheriting the test's input or hanging.
  auto run = run_and_capture("wc", {"-c"});
  ASSERT_TRUE(run.has_value()) << run.error().text();
  EXPECT_EQ(run->standard_output, "0\n");
  EXPECT_EQ(run->exit_code, 0);
}

TEST(RunAndCapture, ArgumentsReachTheChildUnchanged) {
  // Each argument arrives as its own word. The space, $HOME, the semicolon and the empty string
  // all come back literally, so no shell parsing or expansion happens between caller and child.
  auto run = run_and_capture("printf", {"[%s]", "a b", "$HOME", ";", ""});
  ASSERT_TRUE(run.has_value()) << run.error().text();
  EXPECT_EQ(run->standard_output, "[a b][$HOME][;][]");
}

TEST(RunAndCapture, ReadsOutputLargerThanThePipe) {
  // A million bytes is more than a pipe buffer holds, so this passes only if output is read while
  // the child is still writing.
  auto run = run_and_capture("head", {"-c", "1000000", "/dev/zero"});
  ASSERT_TRUE(run.has_value()) << run.error().text();
  EXPECT_EQ(run->standard_output.size(), 1000000u);
}

TEST(RunAndCapture, ASignalLeavesNoExitCodeAndIsKept) {
  struct Case {
    std::string script;
    std::optional<int> exit_code;
    std::optional<int> signal;
  };
  // An exit code of 128 + 9 is what a shell reports for a kill, but no kill.
  const Case cases[] = {
      {"kill -KILL $$", std::nullopt, SIGKILL},
      {"kill -SEGV $$", std::nullopt, SIGSEGV},
      {"exit 137", 137, std::nullopt},
  };
  for (const auto& c : cases) {
    auto run = run_and_capture("sh", {"-c", c.script});
    ASSERT_TRUE(run.has_value()) << run.error().text();
    EXPECT_EQ(run->exit_code, c.exit_code) << c.script;
    EXPECT_EQ(run->signal, c.signal) << c.script;
  }
}

TEST(RunAndCapture, AProgramNotOnThePathIsAnError) {
  // ENOENT is 2 on Linux, which the error text below quotes.
  auto run = run_and_capture("pelko-no-such-program", {});
  ASSERT_FALSE(run.has_value());
  EXPECT_EQ(run.error().code, ENOENT);
  EXPECT_EQ(run.error().text(), "No such file or directory (os error 2)");
}

}  // namespace
}  // namespace pelko::platform
