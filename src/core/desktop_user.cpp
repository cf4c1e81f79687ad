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

std::optional<platform::FileIdentity> desktop_user_files() {
  const uid_t user = desktop_user_id();
  if (::geteuid() != 0 || user == 0) return std::nullopt;
  std::vector<char> buffer(16384);
  passwd entry{};
  passwd* found = nullptr;
  // A user the system does not know gets no group's rights.
  constexpr gid_t no_group = 65534;
  const bool known = ::getpwuid_r(user, &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr;
  return platform::FileIdentity{user, known ? found->pw_gid : no_group};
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
