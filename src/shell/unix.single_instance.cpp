/*
 * Lets one instance of the program run per user. The first start takes a lock in a private folder
 * and listens on a socket there; each later start sends its working folder and arguments over that
 * socket and ends. initialize either keeps the lock and listener in State and adds a main-loop
 * watch that hands each request to the callback, or returns EndApplication or an error. State sits
 * behind a pointer, so the watch's data pointer stays valid when SingleInstance is moved, and the
 * destructor removes the watch.
 */
#include <glib-unix.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <thread>

#include "shell/app.hpp"
#include "shell/handover_socket.hpp"
#include "shell/private_folder.hpp"
#include "shell/single_instance.hpp"

namespace pelko::shell {

namespace {

// How long serve_one waits to read one request from a connected peer.
constexpr std::chrono::milliseconds read_timeout{1'000};
// Pause between a failed hand-over and the next attempt at the lock.
constexpr std::chrono::milliseconds retry_pause{20};

// The program path first, then the arguments, as the kernel keeps them.
std::vector<std::string> own_arguments() {
  std::ifstream in("/proc/self/cmdline", std::ios::binary);
  const std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<std::string> args;
  std::size_t start = 0;
  // Each argument ends with a NUL: "app\0-x\0" gives {"app", "-x"}, and after the last NUL start
  // equals the size, so no empty argument is added.
  while (start < all.size()) {
    const auto end = all.find('\0', start);
    args.push_back(all.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return args;
}

std::string own_directory() {
  std::error_code error;
  const auto cwd = std::filesystem::current_path(error);
  if (error) return {};
  const auto text = cwd.string();
  // A working folder that is not valid UTF-8 is sent as empty text.
  return g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr) ? text : std::string();
}

}  // namespace

struct SingleInstance::State {
  Callback callback;
  std::chrono::milliseconds wait_limit{};
  App* app = nullptr;
  // After the lock, so the socket file is removed before the lock is let go.
  std::optional<InstanceLock> lock;
  std::optional<HandoverListener> listener;
  // Main-loop watch id; it stays zero until initialize adds the watch, so the destructor removes
  // only a watch that exists.
  guint source = 0;
};

SingleInstance::SingleInstance(Callback on_second_instance, std::chrono::milliseconds wait_limit)
    : state_(std::make_unique<State>()) {
  state_->callback = std::move(on_second_instance);
  state_->wait_limit = wait_limit;
}

// The moved-from object keeps a null state_, which the destructor checks before touching it.
SingleInstance::SingleInstance(SingleInstance&&) noexcept = default;

SingleInstance::~SingleInstance() {
  if (state_ && state_->source != 0) g_source_remove(state_->source);
}

PluginInit SingleInstance::initialize(App& app) {
  state_->app = &app;
  // Only this user can create anything there, so whoever holds the lock or the socket is this user.
  const auto folder = open_private_folder(app.context().identity.identifier, ::getuid(), folder_parents_of_this_process());
  if (!folder) return std::unexpected("no private folder for the single-instance guard: " + folder.error());
  const auto files = instance_files(*folder);
  // One deadline for the whole loop, however many attempts it takes.
  const auto deadline = std::chrono::steady_clock::now() + state_->wait_limit;
  for (;;) {
    auto lock = InstanceLock::try_take(files.lock);
    if (!lock) return std::unexpected(lock.error());
    if (*lock) {
      // Lock and listener are stored only once both exist, so State never holds one without the
      // other.
      auto listener = HandoverListener::listen(files.socket);
      if (!listener) return std::unexpected(listener.error());
      state_->lock.emplace(std::move(**lock));
      state_->listener.emplace(std::move(*listener));
      break;
    }
    // Each send may itself wait up to the full wait limit, so a single attempt can use up the
    // deadline.
    const auto sent = send_handover(files.socket, handover_text(own_directory(), own_arguments()), state_->wait_limit);
    if (!sent) return std::unexpected("no hand-over to the running instance: " + sent.error());
    if (*sent == HandoverResult::handed_over) return EndApplication{0};
    if (*sent == HandoverResult::foreign_listener) {
      return std::unexpected("the hand-over socket " + files.socket + " is held by another user");
    }
    // The holder is still starting, or ending: ask again until it listens or lets the lock go.
    if (std::chrono::steady_clock::now() >= deadline) {
      return std::unexpected(std::string("the running instance neither answers nor ends"));
    }
    std::this_thread::sleep_for(retry_pause);
  }
  // The watch gets the raw State pointer; State is heap-owned and the destructor removes the
  // watch, so the pointer outlives every call.
  state_->source = g_unix_fd_add(
      state_->listener->fd(), G_IO_IN,
      [](gint, GIOCondition, gpointer data) -> gboolean {
        auto& state = *static_cast<State*>(data);
        // A bad or foreign peer is dropped; the listener stays.
        (void)state.listener->serve_one(
            [&](Handover handover) {
              if (state.callback) state.callback(*state.app, std::move(handover.args), std::move(handover.cwd));
            },
            read_timeout);
        return G_SOURCE_CONTINUE;
      },
      state_.get());
  // No value means start-up goes on as the single running instance.
  return std::nullopt;
}

}  // namespace pelko::shell
