#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstring>
#include <future>
#include <thread>

#include "shell/handover.hpp"
#include "shell/handover_socket.hpp"

namespace pelko::shell {
namespace {

using namespace std::chrono_literals;

constexpr unsigned nobody_uid = 65534;

std::string unique_name(const char* what) { return "test.pelko.shell-" + std::string(what) + "-" + std::to_string(::getpid()); }

TEST(HandoverFraming, TextJoinsDirectoryAndArgumentsWithBars) {
  const std::vector<std::string> args{"/usr/bin/app", "--flag", "two words"};
  EXPECT_EQ(handover_text("/home/u", args), "/home/u|/usr/bin/app|--flag|two words");
  EXPECT_EQ(handover_text("", {}), "");
  EXPECT_EQ(handover_socket_name("com.example.app", 1000), "com.example.app-sim-1000");
}

TEST(HandoverFraming, HeaderCarriesTagAndLengthLittleEndian) {
  const auto frame = encode_handover("abc");
  const std::vector<std::uint8_t> expected{0x06, 0x06, 0, 0, 3, 0, 0, 0, 'a', 'b', 'c'};
  EXPECT_EQ(frame, expected);
  const auto length = decode_handover_header(std::span(frame).first<handover_header_bytes>());
  ASSERT_TRUE(length);
  EXPECT_EQ(*length, 3u);
}

TEST(HandoverFraming, RefusesOtherTagsAndOversizedPayloads) {
  auto frame = encode_handover("abc");
  frame[0] = 0x07;
  EXPECT_FALSE(decode_handover_header(std::span(frame).first<handover_header_bytes>()));
  const std::uint8_t huge[handover_header_bytes] = {0x06, 0x06, 0, 0, 0x01, 0x00, 0x10, 0x00};
  const auto refused = decode_handover_header(huge);
  ASSERT_FALSE(refused);
  EXPECT_NE(refused.error().find("too large"), std::string::npos);
}

TEST(HandoverFraming, ParsingSplitsAtEveryBarAndRepairsUtf8) {
  struct Case {
    std::string payload;
    std::string cwd;
    std::vector<std::string> args;
  };
  const Case cases[] = {
      {"/home/u|/bin/app|-x", "/home/u", {"/bin/app", "-x"}},
      {"/home/u", "/home/u", {}},
      {"", "", {}},
      {"|/bin/app", "", {"/bin/app"}},
      {"d|a||b|", "d", {"a", "", "b", ""}},
      {"d|caf\xc3\xa9", "d", {"caf\xc3\xa9"}},
      {"d|bad\xff\xfe", "d", {"bad\xef\xbf\xbd\xef\xbf\xbd"}},
  };
  for (const auto& c : cases) {
    const auto parsed = parse_handover_text(c.payload);
    EXPECT_EQ(parsed.cwd, c.cwd) << c.payload;
    EXPECT_EQ(parsed.args, c.args) << c.payload;
  }
}

TEST(HandoverSocket, LaterLaunchWaitsUntilTheRunningInstanceHandledIt) {
  const auto name = unique_name("handover");
  auto listener = HandoverListener::listen(name);
  ASSERT_TRUE(listener) << listener.error().message;
  const auto second = HandoverListener::listen(name);
  ASSERT_FALSE(second) << "a second listener must not take the same name";
  EXPECT_TRUE(second.error().name_taken) << second.error().message;

  auto sender = std::async(std::launch::async, [&] { return send_handover(name, "/w|/bin/app|--x", 5s); });
  std::optional<Handover> received;
  ASSERT_TRUE(listener->serve_one([&](Handover handover) { received = std::move(handover); }, 5s));
  // serve_one may have found nobody waiting yet; keep accepting until the call arrives.
  while (!received) {
    ASSERT_EQ(sender.wait_for(10ms), std::future_status::timeout) << "sender finished without being served";
    ASSERT_TRUE(listener->serve_one([&](Handover handover) { received = std::move(handover); }, 5s));
  }
  const auto result = sender.get();
  ASSERT_TRUE(result) << result.error();
  EXPECT_EQ(*result, HandoverResult::handed_over);
  EXPECT_EQ(received->cwd, "/w");
  EXPECT_EQ(received->args, (std::vector<std::string>{"/bin/app", "--x"}));
}

TEST(HandoverSocket, NobodyListeningMeansAnIndependentStart) {
  const auto result = send_handover(unique_name("absent"), "/w|app", 1s);
  ASSERT_TRUE(result) << result.error();
  EXPECT_EQ(*result, HandoverResult::nobody_listening);
}

TEST(HandoverSocket, AListenerThatNeverAnswersIsAnErrorAndOneThatEndsIsNobody) {
  // A hung instance: the connection waits in its queue and nothing is confirmed.
  const auto hung_name = unique_name("hung");
  const auto hung = HandoverListener::listen(hung_name);
  ASSERT_TRUE(hung) << hung.error().message;
  const auto unanswered = send_handover(hung_name, "/w|app", 200ms);
  ASSERT_FALSE(unanswered);
  EXPECT_NE(unanswered.error().find("did not confirm"), std::string::npos) << unanswered.error();

  // An instance that ends while the hand-over waits: nobody is left to hand over to.
  const auto ending_name = unique_name("ending");
  auto ending = HandoverListener::listen(ending_name);
  ASSERT_TRUE(ending) << ending.error().message;
  auto sender = std::async(std::launch::async, [&] { return send_handover(ending_name, "/w|app", 5s); });
  pollfd waiting{ending->fd(), POLLIN, 0};
  ASSERT_EQ(::poll(&waiting, 1, 5000), 1) << "the later launch never connected";
  { const HandoverListener gone = std::move(*ending); }
  const auto result = sender.get();
  ASSERT_TRUE(result) << result.error();
  EXPECT_EQ(*result, HandoverResult::nobody_listening);
}

TEST(HandoverSocket, PeerCredentialsNameTheUser) {
  int pair[2];
  ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
  const UniqueFd a(pair[0]), b(pair[1]);
  EXPECT_TRUE(peer_runs_as(a.get(), ::getuid()));
  EXPECT_FALSE(peer_runs_as(a.get(), ::getuid() + 1));
}

// Runs `body` in a child process under another user; returns the child's exit status.
template <class Body>
int as_other_user(Body body) {
  const pid_t child = ::fork();
  if (child == 0) {
    if (::setgid(nobody_uid) != 0 || ::setuid(nobody_uid) != 0) ::_exit(90);
    ::_exit(body());
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 99;
}

TEST(HandoverSocket, ListenerDropsMessagesFromAnotherUser) {
  if (::getuid() != 0) GTEST_SKIP() << "needs root to act as another user";
  const auto name = unique_name("foreign-sender");
  auto listener = HandoverListener::listen(name);
  ASSERT_TRUE(listener) << listener.error().message;
  // The foreign peer writes a well-formed frame straight away, without checking who listens.
  const int status = as_other_user([&] {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path + 1, name.data(), name.size());
    const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size());
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), length) != 0) return 1;
    const auto frame = encode_handover("/evil|/bin/app");
    return ::send(fd, frame.data(), frame.size(), 0) == static_cast<ssize_t>(frame.size()) ? 0 : 2;
  });
  ASSERT_EQ(status, 0);
  bool handled = false;
  const auto served = listener->serve_one([&](Handover) { handled = true; }, 1s);
  ASSERT_FALSE(served);
  EXPECT_NE(served.error().find("another user"), std::string::npos);
  EXPECT_FALSE(handled);
}

TEST(HandoverSocket, SenderIgnoresAListenerOfAnotherUser) {
  if (::getuid() != 0) GTEST_SKIP() << "needs root to act as another user";
  const auto name = unique_name("foreign-listener");
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t child = ::fork();
  if (child == 0) {
    if (::setgid(nobody_uid) != 0 || ::setuid(nobody_uid) != 0) ::_exit(90);
    auto listener = HandoverListener::listen(name);
    const char byte = listener ? 1 : 0;
    (void)::write(ready[1], &byte, 1);
    ::pause();  // listens until killed
    ::_exit(0);
  }
  char byte = 0;
  ASSERT_EQ(::read(ready[0], &byte, 1), 1);
  ASSERT_EQ(byte, 1);
  const auto result = send_handover(name, "/w|app", 1s);
  ::kill(child, SIGKILL);
  ::waitpid(child, nullptr, 0);
  ::close(ready[0]);
  ::close(ready[1]);
  ASSERT_TRUE(result) << result.error();
  EXPECT_EQ(*result, HandoverResult::foreign_listener);
}

}  // namespace
}  // namespace pelko::shell
