/*
 * Runs the generated application-context builder on a dedicated pthread with an 8 MiB stack, waits
 * for it, and returns the context it made. A job struct carries the assets in and the context out
 * through the thread's void* argument. The job lives on the caller's stack, which holds because
 * the caller joins before reading it.
 */
#include "lib/manifest_thread.hpp"

#include <pthread.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include "app_manifest/context.hpp"
#include "lib/fatal_stop.hpp"

namespace pelko::lib {
namespace {

constexpr std::size_t manifest_stack_size = 8 * 1024 * 1024;

// Pairs pthread_attr_init with pthread_attr_destroy so the attributes are freed on every path. It
// is not copyable, because a copy would destroy them twice.
struct ThreadAttributes {
  ThreadAttributes() { pthread_attr_init(&value); }
  ~ThreadAttributes() { pthread_attr_destroy(&value); }
  ThreadAttributes(const ThreadAttributes&) = delete;
  ThreadAttributes& operator=(const ThreadAttributes&) = delete;
  pthread_attr_t value;
};

struct ManifestJob {
  shell::AssetSet assets;
  std::optional<shell::Context> context;
};

void* manifest_thread_body(void* raw) {
  pthread_setname_np(pthread_self(), "gen-app-context");
  auto& job = *static_cast<ManifestJob*>(raw);
  // job.context stays empty unless this assignment completes, and the caller checks for that after
  // the join.
  job.context = app_manifest::context_thread_main(std::move(job.assets));
  return nullptr;
}

}  // namespace

shell::Context build_context_on_manifest_thread(shell::AssetSet assets) {
  ManifestJob job{std::move(assets), std::nullopt};
  ThreadAttributes attributes;
  // started keeps the first nonzero error code. pthread_create is tried only if setting the stack
  // size succeeded, and strerror turns either code into the message.
  int started = pthread_attr_setstacksize(&attributes.value, manifest_stack_size);
  pthread_t thread{};
  if (started == 0) started = pthread_create(&thread, &attributes.value, manifest_thread_body, &job);
  if (started != 0) fatal_stop("unable to create thread with 8MiB stack: " + std::string(std::strerror(started)));
  pthread_join(thread, nullptr);
  if (!job.context) {
    std::fputs("the generated application context failed fatally during creation\n", stderr);
    std::exit(101);
  }
  return std::move(*job.context);
}

}  // namespace pelko::lib
