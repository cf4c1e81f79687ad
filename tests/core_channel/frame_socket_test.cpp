// Frames between the desktop program and its core, over a real socket pair.
#include "core_channel/frame_socket.hpp"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>

#include "core_channel/sealed_text.hpp"
#include "support/temp_dir.hpp"

namespace pelko::core_channel {
namespace {

// The two ends of one connected pair: what one sends, the other receives.
struct Pair {
  FrameSocket desktop;
  FrameSocket core;
};

// SOCK_SEQPACKET keeps message boundaries, so each sendmsg arrives as exactly one message.
// SOCK_CLOEXEC keeps both ends out of any program the test process starts.
Pair connected() {
  int ends[2];
  if (::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, ends) != 0) ADD_FAILURE() << "no socket pair";
  return {FrameSocket(platform::UniqueFd(ends[0])), FrameSocket(platform::UniqueFd(ends[1]))};
}

// receive yields a frame, a fault or Closed. These two helpers each take one alternative and mark
// the test failed on any other, returning a default value.
Frame received_frame(const FrameSocket& socket) {
  auto received = socket.receive();
  if (auto* frame = std::get_if<Frame>(&received)) return std::move(*frame);
  ADD_FAILURE() << "no frame came";
  return {};
}

FrameFault received_fault(const FrameSocket& socket) {
  auto received = socket.receive();
  if (auto* fault = std::get_if<FrameFault>(&received)) return *fault;
  ADD_FAILURE() << "no fault came";
  return {};
}

// Builds a 16-byte header by hand, each field copied in the machine's byte order: kind in byte 0,
// flags in byte 1, name size in bytes 2–3, body size in bytes 4–7 and id in bytes 8–15. For
// example, header(1, 0, 3, 0, 5) announces a three-byte name under id 5.
std::string header(std::uint8_t kind, std::uint8_t flags, std::uint16_t name_size, std::uint32_t body_size,
                   std::uint64_t id) {
  std::string bytes(16, '\0');
  bytes[0] = static_cast<char>(kind);
  bytes[1] = static_cast<char>(flags);
  std::memcpy(bytes.data() + 2, &name_size, 2);
  std::memcpy(bytes.data() + 4, &body_size, 4);
  std::memcpy(bytes.data() + 8, &id, 8);
  return bytes;
}

// Sends raw bytes as one message, bypassing FrameSocket's own encoding, so that malformed frames
// can be produced. A file descriptor, if given, rides along as SCM_RIGHTS ancillary data.
void send_raw(const FrameSocket& socket, const std::string& bytes, int file = -1) {
  iovec part{const_cast<char*>(bytes.data()), bytes.size()};
  msghdr message{};
  message.msg_iov = &part;
  message.msg_iovlen = 1;
  // The control buffer is aligned for cmsghdr and holds room for one int. It is attached only when
  // a file is sent; otherwise msg_control stays null and msg_controllen stays 0.
  alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))] = {};
  if (file >= 0) {
    message.msg_control = control;
    message.msg_controllen = sizeof control;
    cmsghdr* rights = CMSG_FIRSTHDR(&message);
    rights->cmsg_level = SOL_SOCKET;
    rights->cmsg_type = SCM_RIGHTS;
    rights->cmsg_len = CMSG_LEN(sizeof(int));
    std::memcpy(CMSG_DATA(rights), &file, sizeof file);
  }
  // ASSERT inside a void helper returns only from the helper; the calling test goes on.
  ASSERT_GE(::sendmsg(socket.fd(), &message, 0), 0);
}

TEST(FrameSocket, SmallAndLargeBodiesArriveWhole) {
  const Pair pair = connected();
  // 3 << 20 is 3 MiB.
  const std::string large(3 << 20, 'x');  // far beyond one message: it travels in a sealed file
  ASSERT_TRUE(pair.desktop.send(Frame{FrameKind::call, 7, "add_group", R"({"name":"Work"})", {}}));
  ASSERT_TRUE(pair.desktop.send(Frame{FrameKind::call, 8, "import_from_text", large, {}}));

  Frame small = received_frame(pair.core);
  EXPECT_EQ(small.kind, FrameKind::call);
  EXPECT_EQ(small.id, 7u);
  EXPECT_EQ(small.name, "add_group");
  EXPECT_EQ(small.body, R"({"name":"Work"})");
  EXPECT_FALSE(small.body_file);

  Frame big = received_frame(pair.core);
  EXPECT_EQ(big.id, 8u);
  // The content travels only in the file, so the inline body is left empty.
  EXPECT_TRUE(big.body.empty());
  ASSERT_TRUE(big.body_file);
  // A 4 MiB limit is above the 3 MiB text, so mapping succeeds. The 1 MiB limit below is under the
  // text's size, so it is refused.
  auto text = map_sealed_text(big.body_file.get(), 4 << 20);
  ASSERT_TRUE(text.has_value()) << text.error();
  EXPECT_EQ(text->text(), large);
  EXPECT_FALSE(map_sealed_text(big.body_file.get(), 1 << 20).has_value()) << "the limit holds";
}

TEST(FrameSocket, MessagesThatAreNoFrameAreFaultsAndTheSocketGoesOn) {
  struct Case {
    std::string bytes;
    bool with_file;
    std::uint64_t id;
    std::string fault;
  };
  // The fault carries the header's id wherever the header could be read, and 0 for the short
  // message. Cases: kind 9 is unknown. A name size of 3 is followed by only 2 bytes. Flag 4 is
  // unknown, while flag 1 announces a body file. Flag 1 arrives without a file, and a file arrives
  // without flag 1. A 300-byte name is over its cap, and a 70000-byte body is over 64 KiB.
  const Case cases[] = {
      {"short", false, 0, "the frame is shorter than its header"},
      {header(9, 0, 0, 0, 4), false, 4, "the frame's kind is unknown"},
      {header(1, 0, 3, 0, 5) + "ab", false, 5, "the frame's length does not match its header"},
      {header(1, 4, 0, 0, 6), false, 6, "the frame's flags are unknown"},
      {header(1, 1, 0, 0, 7), false, 7, "the frame's body file is missing"},
      {header(1, 0, 0, 0, 8), true, 8, "the frame came with a file it does not name"},
      {header(1, 0, 300, 0, 9) + std::string(300, 'n'), false, 9, "the frame's command name is too long"},
      {header(1, 0, 0, 70000, 10) + std::string(70000, 'b'), false, 10, "the frame is larger than 64 KiB"},
  };
  const Pair pair = connected();
  for (const auto& c : cases) {
    // Made for every case, but attached only where with_file is set.
    auto file = seal_text("{}");
    send_raw(pair.desktop, c.bytes, c.with_file ? file->get() : -1);
    const FrameFault fault = received_fault(pair.core);
    EXPECT_EQ(fault.message, c.fault);
    EXPECT_EQ(fault.id, c.id) << c.fault;
  }
  // After all eight faults, a good frame still gets through: a bad message costs only itself.
  ASSERT_TRUE(pair.desktop.send(Frame{FrameKind::call, 11, "get_groups", "{}", {}}));
  EXPECT_EQ(received_frame(pair.core).id, 11u);
}

TEST(FrameSocket, TheOtherEndsCloseEndsReceiving) {
  Pair pair = connected();
  { FrameSocket gone = std::move(pair.desktop); }
  EXPECT_TRUE(std::holds_alternative<Closed>(pair.core.receive()));
}

TEST(SealedText, OnlyASealedMemoryFileEndingInANulIsTaken) {
  testing::TempDir dir;
  const auto disk = dir / "text";
  platform::UniqueFd on_disk(::open(disk.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600));
  // Three bytes: "{}" plus its terminating NUL.
  ASSERT_EQ(::write(on_disk.get(), "{}", 3), 3);
  platform::UniqueFd unsealed(::memfd_create("unsealed", MFD_CLOEXEC | MFD_ALLOW_SEALING));
  ASSERT_EQ(::write(unsealed.get(), "{}", 3), 3);
  platform::UniqueFd no_nul(::memfd_create("no-nul", MFD_CLOEXEC | MFD_ALLOW_SEALING));
  // Two bytes, so this file lacks the trailing NUL.
  ASSERT_EQ(::write(no_nul.get(), "{}", 2), 2);
  // Once sealed, only the missing NUL sets this file apart from an accepted one.
  ASSERT_EQ(::fcntl(no_nul.get(), F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_WRITE), 0);
  int pipe_ends[2];
  ASSERT_EQ(::pipe2(pipe_ends, O_CLOEXEC), 0);
  platform::UniqueFd pipe_read(pipe_ends[0]), pipe_write(pipe_ends[1]);

  // A disk file, an unsealed memory file and a pipe are all refused with the same message, before
  // any NUL check.
  for (int fd : {on_disk.get(), unsealed.get(), pipe_read.get()}) {
    EXPECT_EQ(map_sealed_text(fd, 1024).error(), "the text did not come in a sealed memory file");
    EXPECT_FALSE(check_sealed_text(fd, 1024).has_value());
  }
  EXPECT_EQ(map_sealed_text(no_nul.get(), 1024).error(), "the text's file does not end in a NUL");
  EXPECT_FALSE(check_sealed_text(no_nul.get(), 1024).has_value());

  auto sealed = seal_text("{\"a\":1}");
  ASSERT_TRUE(sealed.has_value());
  EXPECT_TRUE(check_sealed_text(sealed->get(), 1024).has_value());
  // The write fails, which shows that seal_text's file carries a write seal.
  EXPECT_LT(::write(sealed->get(), "x", 1), 0) << "a sealed file cannot change";
}

}  // namespace
}  // namespace pelko::core_channel
