/*
 * Tests the hand-over from a later launch to a running instance. It covers the text framing (the
 * working folder and arguments joined by bars, behind a tag-and-length header), the instance lock,
 * the Unix-socket listener and sender, and the peer checks that keep other users out. A sender
 * reports handed_over once a listener served its message. It reports nobody_listening when there
 * is no socket or the listener ends unserved, and foreign_listener when another user's listener
 * holds the path. It reports an error when nothing answers in time. Tests that act as another user
 * need root and skip without it.
 */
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
#include "shell/private_folder.hpp"
#include "support/as_other_user.hpp"
#include "support/temp_dir.hpp"

namespace pelko::shell {
namespace {

using namespace std::chrono_literals;

using pelko::testing::as_other_user;
using pelko::testing::nobody_uid;

// Sockets in a folder of the test's own.
struct HandoverSocket : ::testing::Test {
  // Each name gets its own .sock file in the test's temporary folder, so no two tests share an
  // endpoint.
  std::string socket_path(const char* what) const { return (folder / (std::string(what) + ".sock")).string(); }
  pelko::testing::TempDir folder;
};

// The first field is the directory and each argument follows one bar, with its own spaces kept. An
// empty directory with no arguments gives empty text.
TEST(HandoverFraming, TextJoinsDirectoryAndArgumentsWithBars) {
  const std::vector<std::string> args{"/usr/bin/app", "--flag", "two words"};
  EXPECT_EQ(handover_text("/home/u", args), "/home/u|/usr/bin/app|--flag|two words");
  EXPECT_EQ(handover_text("", {}), "");
}

TEST(HandoverFraming, HeaderCarriesTagAndLengthLittleEndian) {
  const auto frame = encode_handover("abc");
  // After the tag bytes and two zero bytes, the payload length 3 appears as 3,0,0,0, least
  // significant first. The payload follows with no terminator.
  const std::vector<std::uint8_t> expected{0x06, 0x06, 0, 0, 3, 0, 0, 0, 'a', 'b', 'c'};
  EXPECT_EQ(frame, expected);
  // Only the header bytes are decoded. The result is the payload length a reader must read next.
  const auto length = decode_handover_header(std::span(frame).first<handover_header_bytes>());
  ASSERT_TRUE(length);
  EXPECT_EQ(*length, 3u);
}

TEST(HandoverFraming, RefusesOtherTagsAndOversizedPayloads) {
  auto frame = encode_handover("abc");
  // Changing the first tag byte alone makes the header refused.
  frame[0] = 0x07;
  EXPECT_FALSE(decode_handover_header(std::span(frame).first<handover_header_bytes>()));
  // A correct tag with a length field beyond what the decoder accepts is refused, and the error
  // calls it too large.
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
  // Splitting happens at every bar with no escaping. The first field is cwd and the rest are args.
  // An empty payload gives an empty cwd and no args, and a leading bar gives an empty cwd. Doubled
  // or trailing bars give empty arguments. Valid multibyte text passes through, and each of the
  // two invalid bytes becomes its own replacement sequence.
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

TEST_F(HandoverSocket, TheLockIsHeldByOneProcessAtATime) {
  const auto files = instance_files(folder.path().string());
  // The outer result reports failures. The inner value is empty when another holder already has
  // the lock.
  auto first = InstanceLock::try_take(files.lock);
  ASSERT_TRUE(first) << first.error();
  ASSERT_TRUE(*first) << "a free lock was not taken";
  // The check runs in a forked child, whose exit code reports what try_take returned there: 0
  // refused, 1 taken, 2 failed.
  const pid_t child = ::fork();
  if (child == 0) {
    const auto taken = InstanceLock::try_take(files.lock);
    ::_exit(!taken ? 2 : *taken ? 1 : 0);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "another process took the held lock";
  // Resetting the held value lets the lock go, after which a new take in the same process
  // succeeds.
  first->reset();
  const auto again = InstanceLock::try_take(files.lock);
  ASSERT_TRUE(again && *again) << "the lock stayed taken after its holder let it go";
}

TEST_F(HandoverSocket, ListenerReplacesAStaleSocketAndRemovesItsOwn) {
  const auto path = socket_path("stale");
  { const auto crashed = HandoverListener::listen(path); ASSERT_TRUE(crashed) << crashed.error(); }
  // The scope above let a listener end, and that must have removed its socket file.
  EXPECT_FALSE(std::filesystem::exists(path)) << "the socket file outlived its listener";
  // As one left by an instance that was killed.
  const UniqueFd stale(::socket(AF_UNIX, SOCK_STREAM, 0));
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  ASSERT_EQ(::bind(stale.get(), reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  const auto listener = HandoverListener::listen(path);
  ASSERT_TRUE(listener) << listener.error();
  // The sender runs on another thread because send_handover blocks until the listener confirms or
  // the timeout passes.
  auto sender = std::async(std::launch::async, [&] { return send_handover(path, "/w|app", 5s); });
  // Polling first means serve_one is called only once the sender's connection is queued.
  pollfd waiting{listener->fd(), POLLIN, 0};
  ASSERT_EQ(::poll(&waiting, 1, 5000), 1) << "the later launch did not reach the new listener";
  // The handler ignores the hand-over. Serving it is what lets the sender return handed_over.
  ASSERT_TRUE(listener->serve_one([](Handover) {}, 5s));
  const auto result = sender.get();
  ASSERT_TRUE(result) << result.error();
  EXPECT_EQ(*result, HandoverResult::handed_over);
}

TEST_F(HandoverSocket, LaterLaunchWaitsUntilTheRunningInstanceHandledIt) {
  const auto name = socket_path("handover");
  auto listener = HandoverListener::listen(name);
  ASSERT_TRUE(listener) << listener.error();

  auto sender = std::async(std::launch::async, [&] { return send_handover(name, "/w|/bin/app|--x", 5s); });
  std::optional<Handover> received;
  // The payload is framed and split as above, so received should hold cwd "/w" and the two
  // arguments.
  ASSERT_TRUE(listener->serve_one([&](Handover handover) { received = std::move(handover); }, 5s));
  // serve_one may have found nobody waiting yet; keep accepting until the call arrives.
  while (!received) {
    // Each round gives the sender 10 ms. If it finished before anything was received, it returned
    // without being served.
    ASSERT_EQ(sender.wait_for(10ms), std::future_status::timeout) << "sender finished without being served";
    ASSERT_TRUE(listener->serve_one([&](Handover handover) { received = std::move(handover); }, 5s));
  }
  const auto result = sender.get();
  ASSERT_TRUE(result) << result.error();
  EXPECT_EQ(*result, HandoverResult::handed_over);
  EXPECT_EQ(received->cwd, "/w");
  EXPECT_EQ(received->args, (std::vector<std::string>{"/bin/app", "--x"}));
}

TEST_F(HandoverSocket, NobodyListeningMeansAnIndependentStart) {
  // With no socket file at the path, the sender reports nobody_listening instead of an error, so
  // the launch can start on its own.
  const auto result = send_handover(socket_path("absent"), "/w|app", 1s);
  ASSERT_TRUE(result) << result.error();
  EXPECT_EQ(*result, HandoverResult::nobody_listening);
}

TEST_F(HandoverSocket, AListenerThatNeverAnswersIsAnErrorAndOneThatEndsIsNobody) {
  // A hung instance: the connection waits in its queue and nothing is confirmed.
  const auto hung_name = socket_path("hung");
  const auto hung = HandoverListener::listen(hung_name);
  ASSERT_TRUE(hung) << hung.error();
  // The listener exists but serve_one is never called, so after 200 ms the sender gives up with an
  // error about the missing confirmation.
  const auto unanswered = send_handover(hung_name, "/w|app", 200ms);
  ASSERT_FALSE(unanswered);
  EXPECT_NE(unanswered.error().find("did not confirm"), std::string::npos) << unanswered.error();

  // An instance that ends while the hand-over waits: nobody is left to hand over to.
  const auto ending_name = socket_path("ending");
  auto ending = HandoverListener::listen(ending_name);
  ASSERT_TRUE(ending) << ending.error();
  auto sender = std::async(std::launch::async, [&] { return send_handover(ending_name, "/w|app", 5s); });
  pollfd waiting{ending->fd(), POLLIN, 0};
  ASSERT_EQ(::poll(&waiting, 1, 5000), 1) << "the later launch never connected";
  { const HandoverListener gone = std::move(*ending); }
  // The block above destroyed the listener with the connection still queued and unserved. The
  // sender then sees nobody_listening rather than an error.
  const auto result = sender.get();
  ASSERT_TRUE(result) << result.error();
  EXPECT_EQ(*result, HandoverResult::nobody_listening);
}

TEST_F(HandoverSocket, PeerCredentialsNameTheUser) {
  int pair[2];
  ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
  const UniqueFd a(pair[0]), b(pair[1]);
  // Both ends of a socketpair belong to this process, so the peer runs as the test's own uid, and
  // any other uid is refused.
  EXPECT_TRUE(peer_runs_as(a.get(), ::getuid()));
  EXPECT_FALSE(peer_runs_as(a.get(), ::getuid() + 1));
}

// What another user does when it can reach the socket at all: without the private folder.
int connect_and_send(const std::string& path, std::string_view text) {
  // Returns 1 when connect fails, 2 when the frame is not sent whole, and 0 otherwise. No reply is
  // awaited.
  const UniqueFd fd(::socket(AF_UNIX, SOCK_STREAM, 0));
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  if (::connect(fd.get(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) return 1;
  const auto frame = encode_handover(text);
  return ::send(fd.get(), frame.data(), frame.size(), 0) == static_cast<ssize_t>(frame.size()) ? 0 : 2;
}

TEST_F(HandoverSocket, AnotherUserCanNeitherReachNorTakeTheEndpointInThePrivateFolder) {
  if (::getuid() != 0) GTEST_SKIP() << "needs root to act as another user";
  // The temporary folder is made owner-only so that open_private_folder can use it as the first
  // parent.
  std::filesystem::permissions(folder.path(), std::filesystem::perms::owner_all);
  const auto private_folder = open_private_folder("app", ::getuid(), {folder.path().string(), "", "/nonexistent"});
  ASSERT_TRUE(private_folder) << private_folder.error();
  const auto files = instance_files(*private_folder);
  const auto listener = HandoverListener::listen(files.socket);
  ASSERT_TRUE(listener) << listener.error();
  ::chmod(files.socket.c_str(), 0777);  // the folder alone keeps others out
  // The status is the lambda's result. A nonzero value names the step that worked when it should
  // not have: connecting, taking the lock, or listening at the same path.
  const int status = as_other_user([&] {
    if (connect_and_send(files.socket, "/evil|/bin/app") != 1) return 1;
    if (InstanceLock::try_take(files.lock)) return 2;
    if (HandoverListener::listen(files.socket)) return 3;
    return 0;
  });
  EXPECT_EQ(status, 0) << "another user got in: step " << status;
  // A 100 ms poll that sees nothing confirms that no connection from the other user was queued.
  pollfd waiting{listener->fd(), POLLIN, 0};
  EXPECT_EQ(::poll(&waiting, 1, 100), 0) << "a connection from another user arrived";
}

TEST_F(HandoverSocket, ListenerDropsMessagesFromAnotherUser) {
  if (::getuid() != 0) GTEST_SKIP() << "needs root to act as another user";
  const auto name = socket_path("foreign-sender");
  auto listener = HandoverListener::listen(name);
  ASSERT_TRUE(listener) << listener.error();
  // The folder and socket are opened to everyone, so a refusal here must come from the listener's
  // check of the peer, not from file modes.
  std::filesystem::permissions(folder.path(), std::filesystem::perms::all);
  ::chmod(name.c_str(), 0777);
  // The foreign peer writes a well-formed frame straight away, without checking who listens.
  const int status = as_other_user([&] { return connect_and_send(name, "/evil|/bin/app"); });
  ASSERT_EQ(status, 0);
  bool handled = false;
  // serve_one reports an error naming another user and never passes the well-formed frame to the
  // handler.
  const auto served = listener->serve_one([&](Handover) { handled = true; }, 1s);
  ASSERT_FALSE(served);
  EXPECT_NE(served.error().find("another user"), std::string::npos);
  EXPECT_FALSE(handled);
}

TEST_F(HandoverSocket, SenderIgnoresAListenerOfAnotherUser) {
  if (::getuid() != 0) GTEST_SKIP() << "needs root to act as another user";
  std::filesystem::permissions(folder.path(), std::filesystem::perms::all);
  const auto name = socket_path("foreign-listener");
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t child = ::fork();
  if (child == 0) {
    // Groups are dropped and the gid changed before the uid, since after setuid the child could no
    // longer change its gid. Exit 90 marks a failed switch.
    if (::setgroups(0, nullptr) != 0 || ::setgid(nobody_uid) != 0 || ::setuid(nobody_uid) != 0) ::_exit(90);
    auto listener = HandoverListener::listen(name);
    // One byte on the pipe tells the parent whether listen worked, so the hand-over is sent only
    // once the foreign socket exists.
    const char byte = listener ? 1 : 0;
    (void)::write(ready[1], &byte, 1);
    ::pause();  // listens until killed
    ::_exit(0);
  }
  char byte = 0;
  ASSERT_EQ(::read(ready[0], &byte, 1), 1);
  ASSERT_EQ(byte, 1);
  // The listener here belongs to another uid, so the sender reports foreign_listener instead of
  // handing over. The child waits in pause and is then killed.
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
