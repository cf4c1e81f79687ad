// A GTK module that does nothing but record who loaded it: one line "EUID PID COMMAND FILE"
// appended to loaded-by.log in the module's own folder, so that it needs no environment to find its log.
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <string>

namespace {

std::string own_path() {
  Dl_info info{};
  if (dladdr(reinterpret_cast<void*>(&own_path), &info) == 0 || info.dli_fname == nullptr) return "./unknown";
  return info.dli_fname;
}

std::string command_name() {
  char name[64] = {};
  if (FILE* comm = std::fopen("/proc/self/comm", "r")) {
    if (std::fgets(name, sizeof name, comm) == nullptr) name[0] = '\0';
    std::fclose(comm);
  }
  std::string text = name;
  if (!text.empty() && text.back() == '\n') text.pop_back();
  return text;
}

// Runs when the library is mapped, before GTK looks for its entry point.
[[gnu::constructor]] void record_loader() {
  const std::string path = own_path();
  const auto slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash);
  const std::string line = std::to_string(geteuid()) + " " + std::to_string(getpid()) + " " + command_name() + " " +
                           path.substr(slash + 1) + "\n";
  const int log = open((folder + "/loaded-by.log").c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
  if (log < 0) return;
  [[maybe_unused]] const auto written = write(log, line.data(), line.size());
  close(log);
}

}  // namespace

extern "C" [[gnu::visibility("default")]] void gtk_module_init(int*, char***) {}
