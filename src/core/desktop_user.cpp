#include "core/desktop_user.hpp"

#include <pwd.h>
#include <unistd.h>

#include <charconv>
#include <vector>

#include "platform/environment.hpp"

namespace pelko::core {
namespace {

std::optional<uid_t> user_id_in(const char* variable) {
  const auto text = platform::process_environment(variable);
  if (!text || text->empty()) return std::nullopt;
  uid_t user = 0;
  const auto [end, error] = std::from_chars(text->data(), text->data() + text->size(), user);
  if (error != std::errc() || end != text->data() + text->size()) return std::nullopt;
  return user;
}

}  // namespace

uid_t desktop_user_id() {
  if (auto user = user_id_in("PKEXEC_UID")) return *user;
  if (::geteuid() == 0) {
    if (auto user = user_id_in("PELKO_DESKTOP_UID")) return *user;
  }
  return ::getuid();
}

std::string user_name(uid_t user) {
  std::vector<char> buffer(16384);
  passwd entry{};
  passwd* found = nullptr;
  if (::getpwuid_r(user, &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr) {
    return found->pw_name;
  }
  return std::to_string(user);
}

}  // namespace pelko::core
