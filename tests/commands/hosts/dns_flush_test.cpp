// flush_dns: the system's flush program, its output as the reply.
#include "commands/hosts/hosts_file_fixture.hpp"

namespace pelko::testing {
namespace {

TEST(DnsFlush, RepliesWhatTheFlushProgramPrintedWhateverItsExitStatus) {
  struct Case {
    std::string printed;
    int exit_code;
    std::string reply;
  };
  const Case cases[] = {
      {"Flushed all caches.\n", 0, "Flushed all caches.\n"},
      {"Failed to flush caches\n", 1, "Failed to flush caches\n"},
      {"bad \xff byte, cut \xe6\x97", 0, "bad \xef\xbf\xbd byte, cut \xef\xbf\xbd"},
      {"", 0, ""},
  };
  for (const auto& c : cases) {
    DnsStandIn stand_in(c.printed, c.exit_code);
    TempDir dir;
    TestApp app(dir.path());
    EXPECT_EQ(app.reply_text("flush_dns"), nlohmann::json(c.reply).dump()) << c.printed;
    EXPECT_EQ(stand_in.runs(), std::vector<std::string>{"flush-caches"});
  }
}

TEST(DnsFlush, AProgramThatCannotBeStartedIsAnIoError) {
  TempDir empty;
  const char* old = std::getenv("PATH");
  const std::string saved = old ? old : "";
  ::setenv("PATH", empty.path().c_str(), 1);
  TestApp app(empty.path());
  const std::string reply = app.reply_text("flush_dns");
  ::setenv("PATH", saved.c_str(), 1);
  EXPECT_EQ(reply, "rejected: IO error: No such file or directory (os error 2)");
}

}  // namespace
}  // namespace pelko::testing
