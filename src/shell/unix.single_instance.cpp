#include <glib-unix.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <thread>

#include "shell/app.hpp"
#include "shell/handover_socket.hpp"
#include "shell/single_instance.hpp"

namespace pelko::shell {

namespace {

constexpr std::chrono::milliseconds read_timeout{1'000};
constexpr std::chrono::milliseconds retry_pause{20};

// The program path first, then the arguments, as the kernel keeps them.
std::vector<std::string> own_arguments() {
  std::ifstream in("/proc/self/cmdline", std::ios::binary);
  const std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<std::string> args;
  std::size_t start = 0;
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
  return g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr) ? text : std::string();
}

}  // namespace

struct SingleInstance::State {
  Callback callback;
  std::chrono::milliseconds wait_limit{};
  App* app = nullptr;
  std::optional<HandoverListener> listener;
  guint source = 0;
};

SingleInstance::SingleInstance(Callback on_second_instance, std::chrono::milliseconds wait_limit)
    : state_(std::make_unique<State>()) {
  state_->callback = std::move(on_second_instance);
  state_->wait_limit = wait_limit;
}

SingleInstance::SingleInstance(SingleInstance&&) noexcept = default;

SingleInstance::~SingleInstance() {
  if (state_ && state_->source != 0) g_source_remove(state_->source);
}

PluginInit SingleInstance::initialize(App& app) {
  state_->app = &app;
  const auto name = handover_socket_name(app.context().identity.identifier, ::getuid());
  const auto deadline = std::chrono::steady_clock::now() + state_->wait_limit;
  // Holding the name makes this the first instance; whoever holds it otherwise gets the hand-over.
  auto listener = HandoverListener::listen(name);
  while (!listener) {
    if (!listener.error().name_taken) return std::nullopt;  // nothing to guard with: run on alone
    const auto sent = send_handover(name, handover_text(own_directory(), own_arguments()), state_->wait_limit);
    if (!sent) return std::unexpected("no hand-over to the running instance: " + sent.error());
    if (*sent == HandoverResult::handed_over) return EndApplication{0};
    if (*sent == HandoverResult::foreign_listener) return std::nullopt;
    // The holder is still starting, or ending: ask again until it listens or lets the name go.
    if (std::chrono::steady_clock::now() >= deadline) {
      return std::unexpected(std::string("the running instance neither answers nor ends"));
    }
    std::this_thread::sleep_for(retry_pause);
    listener = HandoverListener::listen(name);
  }
  state_->listener.emplace(std::move(*listener));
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
  return std::nullopt;
}

}  // namespace pelko::shell
