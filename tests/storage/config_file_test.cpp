/*
 * Exercises the configuration reader and store: how read_app_config accepts object and array forms
 * and words its errors, how load_config falls back to defaults, repairs values and writes them
 * back, or takes over an older update-state file, and how writes and the lock helper fail or
 * interleave. Each fixture gets a fresh temporary folder whose AppPaths give system_hosts as the
 * default hosts path, so a loaded hosts_path of "/h" shows the file was used. Concurrent changes
 * go through with_config_file_lock and re-read with load_config_while_locked before write_config.
 */
#include "storage/config_file.hpp"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <thread>

#include "model/json_forms.hpp"
#include "platform/file_lock.hpp"
#include "platform/files.hpp"
#include "support/file_helpers.hpp"
#include "support/temp_dir.hpp"

namespace pelko::storage {
namespace {

using testing::read_bytes;
using testing::write_bytes;

constexpr std::string_view system_hosts = "/sys/hosts";
constexpr std::string_view id_a = "11111111-2222-4333-8444-555555555555";

// Builds an object with all ten keys; the interval is pasted in unquoted, so callers can pass any
// number text such as "0".
std::string full_config(std::string_view install_id = id_a, std::string_view interval = "60") {
  return R"({"hostsPath":"/h","autoSave":true,"theme":"dark","locale":"en","flushDnsOnSave":false,)"
         R"("activeGroupId":"g","shortcutToggleWindow":"","installId":")" +
         std::string(install_id) + R"(","lastUpdateCheckAt":"2025-03-01T08:15:30Z","minUpdateCheckIntervalSeconds":)" +
         std::string(interval) + "}";
}

// Reduces a parse or read to "ok" or to the error text, with its line and column located in the
// given text.
std::string describe(std::string_view text) {
  auto value = model::json::parse_text(text);
  if (!value) return value.error().describe(text);
  auto config = read_app_config(*value, system_hosts);
  return config ? "ok" : config.error().describe(text);
}

// A fresh id is 36 characters with '4' at index 14, where a version-4 UUID keeps its version
// digit, and it differs from the id used in the fixtures.
bool is_fresh_id(const std::string& id) { return id.size() == 36 && id[14] == '4' && id != id_a; }

class ConfigFile : public ::testing::Test {
 protected:
  testing::TempDir dir;
  // The second argument is what load_config falls back to for hosts_path when the file is absent
  // or unreadable.
  AppPaths paths{dir.path(), std::string(system_hosts)};
};

TEST_F(ConfigFile, ReaderRulesAndMessages) {
  struct Case {
    std::string text;
    std::string expected;
  };
  // These are the five leading fields in order: hosts path, auto save, theme, locale and
  // flush-on-save.
  const std::string five = R"("/h",false,"dark","en",true)";
  // Columns point at the last character read before the error; for example, in
  // {"hostsPath":"a","hostsPath":"b"} the second key ends at column 28.
  const Case cases[] = {
      {full_config(), "ok"},
      {R"({"hostsPath":"/h","autoSave":false,"theme":"t","locale":"l","flushDnsOnSave":true,"x":[{}]})", "ok"},
      {R"({"autoSave":false})", "missing field `hostsPath` at line 1 column 18"},
      {R"({"hostsPath":"/h","autoSave":false,"locale":"l","flushDnsOnSave":true})", "missing field `theme` at line 1 column 70"},
      {R"({"hostsPath":"a","hostsPath":"b"})", "duplicate field `hostsPath` at line 1 column 28"},
      {R"({"hostsPath":null})", "invalid type: null, expected a string at line 1 column 17"},
      {R"({"hostsPath":"/h","autoSave":"false"})", "invalid type: string \"false\", expected a boolean at line 1 column 36"},
      {R"({"minUpdateCheckIntervalSeconds":-1})", "invalid value: integer `-1`, expected u64 at line 1 column 35"},
      {R"({"minUpdateCheckIntervalSeconds":18446744073709551616})",
       "invalid type: floating point `1.8446744073709552e+19`, expected u64 at line 1 column 53"},
      {R"({"lastUpdateCheckAt":"soon"})", "input contains invalid characters at line 1 column 27"},
      {"[" + five + "]", "ok"},
      {"[" + five + R"(,"g","",")" + std::string(id_a) + R"(",null,7])", "ok"},
      {R"(["/h",false,"dark","en"])", "invalid length 4, expected struct AppConfig with 10 elements at line 1 column 24"},
      {"[" + five + R"(,"g","","i",null,7,"eleventh"])", "trailing characters at line 1 column 57"},
      {"\"config\"", "invalid type: string \"config\", expected struct AppConfig at line 1 column 8"},
  };
  // Streaming the text lets a failing case print its input next to the mismatch.
  for (const auto& c : cases) EXPECT_EQ(describe(c.text), c.expected) << c.text;
}

TEST_F(ConfigFile, ReaderFillsDefaultsAndCountsDomArraysApart) {
  // A five-element array carries only the leading fields, so everything after them must come from
  // defaults.
  auto value = model::json::parse_text(R"(["/h",true,"dark","en",false])");
  const auto config = read_app_config(*value, system_hosts).value();
  EXPECT_EQ(config.hosts_path, "/h");
  EXPECT_EQ(config.shortcut_toggle_window, "Alt+H");
  EXPECT_EQ(config.active_group_id, "");
  EXPECT_TRUE(is_fresh_id(config.install_id));
  EXPECT_FALSE(config.last_update_check_at);
  EXPECT_EQ(config.min_update_check_interval_seconds, 3600u);

  // Built through the DOM, an array is rejected by its length up front, with a message unlike the
  // text reader's "trailing characters".
  const auto eleven = model::json::from_dom(nlohmann::json::parse(R"(["/h",true,"t","l",false,"","","i",null,1,2])"));
  EXPECT_EQ(read_app_config(*eleven, system_hosts).error().message,
            "invalid length 11, expected fewer elements in array");
  const auto ten = model::json::from_dom(nlohmann::json::parse(R"(["/h",true,"t","l",false,"","","i",null,1])"));
  EXPECT_EQ(read_app_config(*ten, system_hosts).value().min_update_check_interval_seconds, 1u);
}

// Each case writes one file, loads it once, and checks whether the values came from the file and
// whether the file was rewritten.
TEST_F(ConfigFile, LoadUsesTheFileOrTheDefaultsAndWritesOnlyRepairs) {
  struct Case {
    std::string name;
    std::string text;
    bool read_from_file;
    bool written_back;
  };
  const std::string lacking_last_five =
      R"({"hostsPath":"/h","autoSave":true,"theme":"dark","locale":"en","flushDnsOnSave":false})";
  // Text the reader rejects outright, including a byte-order mark, trailing text, a repeated key
  // or invalid UTF-8, yields all defaults and leaves the bytes untouched.
  const Case cases[] = {
      {"complete", full_config(), true, false},
      {"byte-order mark", "\xEF\xBB\xBF" + full_config(), false, false},
      {"text after the object", full_config() + " {}", false, false},
      {"repeated key", full_config().insert(1, R"("theme":"x",)"), false, false},
      {"no theme", R"({"hostsPath":"/h","autoSave":true,"locale":"en","flushDnsOnSave":false})", false, false},
      {"null activeGroupId", R"({"hostsPath":"/h","autoSave":true,"theme":"dark","locale":"en","flushDnsOnSave":false,"activeGroupId":null})", false, false},
      {"not UTF-8", full_config().insert(10, "\xFF"), false, false},
      {"last five keys absent", lacking_last_five, true, false},
      {"blank installId", full_config(" \\t\u3000"), true, true},
      {"interval 0", full_config(id_a, "0"), true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    write_bytes(paths.config_file(), c.text);
    const auto config = load_config(paths);
    EXPECT_EQ(config.theme, c.read_from_file ? "dark" : "system");
    // system_hosts here shows that defaults were used, because the fixture named it as the
    // fallback path.
    EXPECT_EQ(config.hosts_path, c.read_from_file ? "/h" : system_hosts);
    // Only a file with a usable id keeps it; every other load draws a fresh one.
    EXPECT_EQ(config.install_id == id_a, c.read_from_file && c.text.find(id_a) != std::string::npos);
    EXPECT_TRUE(config.install_id == id_a || is_fresh_id(config.install_id));
    // 60 survives only from a file that spelled it; an interval of 0 is repaired to the default
    // 3600.
    EXPECT_EQ(config.min_update_check_interval_seconds, c.read_from_file && c.text.find("Seconds\":60") != std::string::npos ? 60u : 3600u);
    const std::string on_disk = read_bytes(paths.config_file());
    if (c.written_back) {
      // The rewrite uses the pretty style, and reloading the repaired file gives the same config,
      // so a second load does not repair it again.
      EXPECT_EQ(on_disk, model::to_json(config, model::json::Style::Pretty));
      EXPECT_EQ(load_config(paths), config);
    } else {
      EXPECT_EQ(on_disk, c.text);
    }
  }
}

TEST_F(ConfigFile, NoFileGivesDefaultsAndWritesNothing) {
  // Without a file, defaults are returned without being saved, so the next load draws a different
  // id.
  const auto config = load_config(paths);
  EXPECT_EQ(config.hosts_path, system_hosts);
  EXPECT_TRUE(is_fresh_id(config.install_id));
  EXPECT_FALSE(platform::path_exists(paths.config_file()));
  EXPECT_NE(load_config(paths).install_id, config.install_id);
}

// A legacy update-state file is taken over, deleted and merged into a rewritten config only when
// it parses with all three values; otherwise it is left in place.
TEST_F(ConfigFile, OlderUpdateStateIsTakenOverOnlyWhenItReads) {
  struct Case {
    std::string name;
    std::optional<std::string> config_text;
    std::string legacy_text;
    bool taken_over;
    std::string install_id;  // empty: a fresh one
    std::optional<std::string> check_time;
    std::uint64_t interval;
  };
  // In "all three values" the +01:00 offset is stored normalised to UTC; in "nothing to take" a
  // blank id and a zero interval leave the config's own values, yet the legacy file is still
  // consumed.
  const Case cases[] = {
      {"all three values", full_config(), R"({"installId":"L","lastCheckAt":"2025-03-02T00:00:00+01:00","minCheckIntervalSeconds":5,"x":1})",
       true, "L", "2025-03-01T23:00:00Z", 5},
      {"nothing to take", full_config(), R"({"installId":"  ","minCheckIntervalSeconds":0})", true, std::string(id_a),
       "2025-03-01T08:15:30Z", 60},
      {"wins over the repairs", full_config("", "0"), R"({"installId":"L","lastCheckAt":null,"minCheckIntervalSeconds":9})",
       true, "L", "2025-03-01T08:15:30Z", 9},
      {"array form", std::nullopt, R"(["L",null,7])", true, "L", std::nullopt, 7},
      {"over an unreadable config", "\xEF\xBB\xBF{}", R"({"installId":"L","minCheckIntervalSeconds":0})", true, "L",
       std::nullopt, 3600},
      {"no interval", full_config(), R"({"installId":"L"})", false, std::string(id_a), "2025-03-01T08:15:30Z", 60},
      {"short array", std::nullopt, R"(["L",null])", false, "", std::nullopt, 3600},
      {"repeated key", std::nullopt, R"({"installId":"L","installId":"M","minCheckIntervalSeconds":1})", false, "",
       std::nullopt, 3600},
      {"not JSON", std::nullopt, "{", false, "", std::nullopt, 3600},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Removing the config first makes each case start from only the files it writes itself.
    std::filesystem::remove(paths.config_file());
    if (c.config_text) write_bytes(paths.config_file(), *c.config_text);
    write_bytes(paths.legacy_update_state_file(), c.legacy_text);

    const auto config = load_config(paths);
    EXPECT_EQ(platform::path_exists(paths.legacy_update_state_file()), !c.taken_over);
    if (c.install_id.empty()) {
      EXPECT_TRUE(is_fresh_id(config.install_id));
    } else {
      EXPECT_EQ(config.install_id, c.install_id);
    }
    EXPECT_EQ(config.last_update_check_at ? std::optional(config.last_update_check_at->to_rfc3339()) : std::nullopt,
              c.check_time);
    EXPECT_EQ(config.min_update_check_interval_seconds, c.interval);
    // A takeover writes the merged config; otherwise the config is left byte for byte as written,
    // or stays absent.
    if (c.taken_over) {
      EXPECT_EQ(read_bytes(paths.config_file()), model::to_json(config, model::json::Style::Pretty));
    } else if (c.config_text) {
      EXPECT_EQ(read_bytes(paths.config_file()), *c.config_text);
    } else {
      EXPECT_FALSE(platform::path_exists(paths.config_file()));
    }
  }
}

TEST_F(ConfigFile, WriteFailuresNameTheSystemCause) {
  const auto config = model::AppConfig::defaults("/h");
  // A directory where the config file should be makes the write fail with the operating system's
  // own message.
  std::filesystem::create_directory(paths.config_file());
  EXPECT_EQ(write_config(paths, config).error().display(),
            "Failed to write hosts file: Write config: Is a directory (os error 21)");
  // The same directory also makes the load fall back to defaults instead of failing.
  EXPECT_EQ(load_config(paths).hosts_path, system_hosts);

  // Here the app folder does not exist: a write reports the missing path and does not create the
  // folder.
  const AppPaths missing{dir / "gone", "/h"};
  EXPECT_EQ(write_config(missing, config).error().display(),
            "Failed to write hosts file: Write config: No such file or directory (os error 2)");
  EXPECT_FALSE(platform::path_exists(missing.app_dir));
  bool ran = false;
  // The lock helper fails before calling its callback, so a change never runs without the lock.
  EXPECT_EQ(with_config_file_lock(missing, [&] { ran = true; return model::HostsResult<void>(); }).error().display(),
            "Failed to write hosts file: Write config: No such file or directory (os error 2)");
  EXPECT_FALSE(ran);
}

TEST_F(ConfigFile, MalformedTruncatedAndHugeTextsNeverCrash) {
  const std::string full = full_config();
  // Every strict prefix of a valid config is rejected, from the empty string to one character
  // short.
  for (std::size_t length = 0; length < full.size(); ++length) {
    EXPECT_NE(describe(std::string_view(full).substr(0, length)), "ok") << length;
  }
  // 8 << 20 is an 8 MiB hosts path, pasted over "/h", which must load intact.
  const std::string huge_path(8 << 20, 'p');
  auto huge = full;
  huge.replace(huge.find("/h"), 2, huge_path);
  write_bytes(paths.config_file(), huge);
  EXPECT_EQ(load_config(paths).hosts_path, huge_path);

  // 100000 levels of nesting must not exhaust the stack; the file is rejected and the defaults are
  // loaded.
  write_bytes(paths.config_file(), std::string(100000, '[') + std::string(100000, ']'));
  EXPECT_EQ(load_config(paths).hosts_path, system_hosts);
}

// A save (the user's settings) and an update check (its bookkeeping) each
// re-read config.json inside the lock; neither may put back what the other replaced.
TEST_F(ConfigFile, ConcurrentReadModifyWritesLoseNothing) {
  // Seeds the file so both threads re-read a stored config from their first round on.
  ASSERT_TRUE(write_config(paths, load_config(paths)));
  constexpr int rounds = 200;
  // Re-reading inside the lock is what keeps one thread's write from carrying stale fields from
  // before the other thread's last write.
  const auto change = [this](auto edit) {
    auto done = with_config_file_lock(paths, [&]() -> model::HostsResult<void> {
      auto config = load_config_while_locked(paths);
      edit(config);
      return write_config(paths, config);
    });
    ASSERT_TRUE(done) << done.error().display();
  };
  // Each writer first finds its own previous value still in place.
  std::thread saver([&] {
    for (int i = 1; i <= rounds; ++i) {
      change([i](model::AppConfig& c) {
        // The saver's first round sees the default theme "system"; each later round must see its
        // own previous theme, proving the checker did not overwrite it.
        EXPECT_EQ(c.theme, i == 1 ? "system" : "theme-" + std::to_string(i - 1));
        c.theme = "theme-" + std::to_string(i);
        c.auto_save = i % 2 == 0;
      });
    }
  });
  std::thread checker([&] {
    for (int i = 1; i <= rounds; ++i) {
      change([i](model::AppConfig& c) {
        // The first install id is a random fresh one, so the checker can compare only from its
        // second round on.
        if (i > 1) {
          EXPECT_EQ(c.install_id, "install-" + std::to_string(i - 1));
        }
        c.install_id = "install-" + std::to_string(i);
        c.last_update_check_at = model::Timestamp(i, 0);
        c.min_update_check_interval_seconds = static_cast<std::uint64_t>(i);
      });
    }
  });
  saver.join();
  checker.join();
  // After both threads finish, the file must hold the last value of each writer side by side.
  const auto config = load_config(paths);
  EXPECT_EQ(config.theme, "theme-" + std::to_string(rounds));
  EXPECT_EQ(config.install_id, "install-" + std::to_string(rounds));
  EXPECT_EQ(config.last_update_check_at, model::Timestamp(rounds, 0));
  EXPECT_EQ(config.min_update_check_interval_seconds, static_cast<std::uint64_t>(rounds));
}

// A holder that never lets go (a process of this user that hangs) costs a change a bounded
// wait, not the main loop for good.
TEST_F(ConfigFile, AChangeGivesUpAfterFiveSecondsOnALockHeldElsewhere) {
  ASSERT_TRUE(write_config(paths, load_config(paths)));
  const std::string before = read_bytes(paths.config_file());
  // While this handle holds the lock, the change below cannot take it.
  auto held = platform::FileLock::acquire(paths.config_lock_file(), std::chrono::seconds(0));
  ASSERT_TRUE(held);
  bool ran = false;
  const auto start = std::chrono::steady_clock::now();
  const auto done = with_config_file_lock(paths, [&]() -> model::HostsResult<void> {
    ran = true;
    return {};
  });
  const auto took = std::chrono::steady_clock::now() - start;
  ASSERT_FALSE(done);
  // The error names the lock file and the five-second limit.
  EXPECT_EQ(done.error().display(), "Failed to write hosts file: Write config: " + paths.config_lock_file().string() +
                                        " stayed locked; gave up waiting after 5 s");
  EXPECT_FALSE(ran);
  // The wait lasts at least the five-second limit and ends well before ten seconds, and the config
  // bytes stay as they were.
  EXPECT_GE(took, std::chrono::seconds(5));
  EXPECT_LT(took, std::chrono::seconds(10));
  EXPECT_EQ(read_bytes(paths.config_file()), before);
}

}  // namespace
}  // namespace pelko::storage
