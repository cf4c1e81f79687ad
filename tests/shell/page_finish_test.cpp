// An exit asked for while a page is open: the shell has the page finish first, letting the page's
// commands through, and waits no longer than its limit.
#include <glib.h>
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "embedded/shell_finish_assets.hpp"
#include "shell/builder.hpp"

namespace pelko::shell {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

Context finish_context() {
  Context context;
  context.identity.product_name = "Finish";
  context.identity.identifier = "test.pelko.finish";
  context.window.label = "main";
  context.window.page = "index.html";
  context.window.title = "Finish window";
  context.window.width = 320;
  context.window.height = 240;
  context.content_security_policy = "default-src 'self'";
  context.assets.files = embedded::shell_finish_assets();
  return context;
}

struct Run {
  int code = -1;
  bool stored = false;  // the page's command was answered before the loop ended
  Clock::duration exit_to_end{};  // from the exit request to the end of the loop
};

// Asks for an exit once the page is ready; the page's finishing command is answered 300 ms later.
Run run_until_exit(const std::string& finish_function) {
  Run seen;
  Clock::time_point asked;
  Builder builder;
  builder.before_exit({"main", finish_function, 1500ms})
      .invoke_handler([&](CommandCall& call, App& app) {
        if (call.name == "ready") {
          call.reply(std::string("null"));
          asked = Clock::now();
          app.exit(7);
        } else if (call.name == "store_typed") {
          g_timeout_add(300, [](gpointer data) -> gboolean {
            auto& [reply, stored] = *static_cast<std::pair<ReplySink, bool*>*>(data);
            *stored = true;
            reply(std::string("null"));
            delete static_cast<std::pair<ReplySink, bool*>*>(data);
            return G_SOURCE_REMOVE;
          }, new std::pair<ReplySink, bool*>(std::move(call.reply), &seen.stored));
        } else {
          return false;
        }
        return true;
      });
  auto app = builder.build(finish_context());
  if (!app) {
    ADD_FAILURE() << app.error();
    return seen;
  }
  g_timeout_add_seconds(30, [](gpointer data) -> gboolean {
    static_cast<App*>(data)->exit(3);
    return G_SOURCE_REMOVE;
  }, &*app);
  seen.code = app->run();
  seen.exit_to_end = Clock::now() - asked;
  return seen;
}

// One application per process (the script engine takes its settings once): each test runs alone.
TEST(PageFinish, TheExitWaitsForThePagesCommands) {
  const auto finished = run_until_exit("finishWithACommand");
  EXPECT_EQ(finished.code, 7);
  EXPECT_TRUE(finished.stored) << "the loop ended before the page's command was answered";
}

TEST(PageFinish, APageThatNeverFinishesHoldsTheExitUpToTheLimit) {
  const auto hung = run_until_exit("neverFinish");
  EXPECT_EQ(hung.code, 7);
  EXPECT_GE(hung.exit_to_end, 1500ms);
  EXPECT_LT(hung.exit_to_end, 5s) << "the limit did not end the wait";
}

TEST(PageFinish, APageWithoutTheFunctionEndsAtOnce) {
  const auto absent = run_until_exit("noSuchFunction");
  EXPECT_EQ(absent.code, 7);
  EXPECT_LT(absent.exit_to_end, 1500ms);
}

}  // namespace
}  // namespace pelko::shell
