#pragma once

#include "core_channel/frame_socket.hpp"
#include "lib/dispatch/app_handle.hpp"
#include "lib/dispatch/command_table.hpp"

namespace pelko::core {

// The largest arguments a call may carry (a whole hosts file on import), as the development
// server takes.
inline constexpr std::size_t max_call_arguments = 256u << 20;

// Answers the socket's calls with the table's commands until the other end closes it. Every
// frame is untrusted input: one that does not read is answered with an error, never followed.
void serve_frames(const core_channel::FrameSocket& socket, const lib::CommandTable& table, lib::AppHandle& app);

}  // namespace pelko::core
