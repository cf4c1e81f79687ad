// The core's side of the socket: real commands on a store in a temporary folder.
#include "core/frame_server.hpp"

#include <gtest/gtest.h>

#include <thread>

#include "core_channel/sealed_text.hpp"
#include "support/test_app.hpp"

namespace pelko::core {
namespace {

using core_channel::Frame;
using core_channel::FrameKind;

// Each test gets both ends of one socket pair. The core end is served on its own thread by
// serve_frames, with the core's command set and a test app whose store lives in a temporary
// folder. The desktop end is left for the test to drive.
class FrameServer : public ::testing::Test {
 protected:
  FrameServer() {
    auto pair = core_channel::make_socket_pair();
    desktop_.emplace(std::move(pair->first));
    core_.emplace(std::move(pair->second));
    app_.call("read_hosts_file");  // the store is loaded, as the core's start-up load leaves it
    // The thread captures this, so desktop_, core_ and app_ must outlive it. The destructor joins
    // the thread before any member is destroyed.
    server_ = std::thread([this] { serve_frames(*core_, lib::core_commands(), app_); });
  }
  ~FrameServer() override {
    desktop_.reset();  // the desktop program's end closes: the server returns
    // The join has to come after the close: serve_frames returns only when its peer goes away, so
    // joining first would wait forever.
    server_.join();
  }

  // Sends one call and reads the next frame. Answers are expected one per call, in order. A fault
  // or close records a failure and returns a default Frame, so the checks that follow fail rather
  // than crash.
  Frame ask(std::uint64_t id, std::string name, std::string args) {
    EXPECT_TRUE(desktop_->send(Frame{FrameKind::call, id, std::move(name), std::move(args), {}}));
    auto received = desktop_->receive();
    if (auto* frame = std::get_if<Frame>(&received)) return std::move(*frame);
    ADD_FAILURE() << "no frame came";
    return {};
  }

  // Declared before app_, which is built from its path, so the folder exists first and is removed
  // last.
  testing::TempDir dir_;
  testing::TestApp app_{dir_.path()};
  std::optional<core_channel::FrameSocket> desktop_, core_;
  std::thread server_;
};

TEST_F(FrameServer, AnswersEachCallUnderItsIdAsOneProcessWould) {
  const Frame added = ask(3, "add_group", R"({"name":"Work"})");
  EXPECT_EQ(added.kind, FrameKind::value);
  EXPECT_EQ(added.id, 3u);
  EXPECT_EQ(nlohmann::json::parse(added.body)["name"], "Work");

  struct Case {
    std::string name, args, error;
  };
  // Unparsable arguments are refused before any command runs. Parsable but incomplete ones reach
  // add_group and fail on its required key.
  const Case refused[] = {
      {"no_such_command", "{}", "Command no_such_command not found"},
      {"open_external_url", R"({"url":"https://example.org"})", "Command open_external_url not found"},
      {"add_group", "{not json", "the call's arguments are not JSON"},
      {"add_group", "{}", "invalid args `name` for command `add_group`: command add_group missing required key name"},
  };
  // Ids start past the first call's 3 and grow by one (11 to 14), so each answer's id shows it was
  // matched to its own call.
  std::uint64_t id = 10;
  for (const auto& c : refused) {
    const Frame answer = ask(++id, c.name, c.args);
    EXPECT_EQ(answer.kind, FrameKind::error) << c.name;
    EXPECT_EQ(answer.id, id);
    // Error bodies are JSON strings, so each is parsed before it is compared with the plain text.
    EXPECT_EQ(nlohmann::json::parse(answer.body), c.error) << c.name;
  }
}

TEST_F(FrameServer, LargeArgumentsAndRepliesTravelInSealedFiles) {
  std::string text;
  // 20000 lines of roughly 25 bytes each make about half a megabyte of arguments. The IPs cycle
  // through 0 to 249, and each host name is distinct.
  for (int i = 0; i < 20000; ++i) text += "10.0.0." + std::to_string(i % 250) + " host" + std::to_string(i) + ".test\n";
  const Frame imported =
      ask(1, "import_from_text", nlohmann::json{{"text", text}, {"groupName", "Big"}}.dump());
  ASSERT_EQ(imported.kind, FrameKind::value) << imported.body;
  ASSERT_TRUE(imported.body_file) << "a reply of a megabyte comes as a file";
  // 64 << 20 is a 64 MiB ceiling, far above this reply's size.
  auto reply = core_channel::map_sealed_text(imported.body_file.get(), 64 << 20);
  ASSERT_TRUE(reply.has_value()) << reply.error();
  // One entry per imported line, so the count equals the lines written.
  EXPECT_EQ(nlohmann::json::parse(reply->text())["entries"].size(), 20000u);
}

TEST_F(FrameServer, AFrameThatIsNotACallIsAnsweredWithAnError) {
  // An empty name is looked up like any other. The double space in the message is where the empty
  // name sits.
  const Frame answer = ask(5, "", "{}");  // a call with no name first, then a reply sent the wrong way
  EXPECT_EQ(nlohmann::json::parse(answer.body), "Command  not found");
  // A value frame sent to the core is answered rather than dropped, under its own id 6.
  ASSERT_TRUE(desktop_->send(Frame{FrameKind::value, 6, "", "null", {}}));
  auto received = desktop_->receive();
  ASSERT_TRUE(std::holds_alternative<Frame>(received));
  EXPECT_EQ(std::get<Frame>(received).id, 6u);
  EXPECT_EQ(nlohmann::json::parse(std::get<Frame>(received).body), "the core takes only calls");
}

}  // namespace
}  // namespace pelko::core
