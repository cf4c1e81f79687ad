// The development server as a separate process: its command line, the token
// check, the command replies over HTTP and the page it serves.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <httplib.h>

#include <sys/stat.h>

#include <atomic>
#include <thread>

#include <nlohmann/json.hpp>

#include "devserver/raw_connection.hpp"
#include "devserver/server_process.hpp"
#include "support/file_helpers.hpp"
#include "support/other_user.hpp"
#include "support/temp_dir.hpp"

namespace pelko::testing {
namespace {

using json = nlohmann::json;
using ::testing::HasSubstr;
using ::testing::StartsWith;

// 27 letters, digits and dashes: above the 16-character minimum, and only characters the server
// allows in a token.
const std::string token = "test-token-0123456789abcdef";
// Compared exactly against the page's Content-Security-Policy header.
constexpr const char* content_security_policy = "default-src 'self'; style-src 'self' 'unsafe-inline'";

// Each test gets its own app folder, plus a second folder for the system hosts file, the page and
// the token file. The server runs as a child process, and only after start is called.
class DevServer : public ::testing::Test {
 protected:
  DevServer() {
    // One ungrouped line, then a group Dev between @group and @end markers, with a trailing
    // comment on its entry.
    write_bytes(system_hosts(), "127.0.0.1 localhost\n# @group Dev\n10.0.0.1 dev.test # api\n# @end\n");
    // Mode 0600 satisfies the server's check that the token file is readable by its owner only.
    // The trailing newline is accepted.
    write_token_file(token_file(), token + "\n", 0600);
  }

  std::filesystem::path app_dir() const { return app_folder_.path(); }
  std::filesystem::path system_hosts() const { return system_folder_ / "hosts"; }
  std::filesystem::path assets_dir() const { return system_folder_ / "page"; }
  std::filesystem::path token_file() const { return system_folder_ / "token"; }

  static void write_token_file(const std::filesystem::path& file, std::string_view text, mode_t mode) {
    // The mode is set after writing, so each file has exactly the permissions its case tests.
    write_bytes(file, text);
    ::chmod(file.c_str(), mode);
  }

  std::vector<std::string> arguments(std::vector<std::string> extra = {}) const {
    // Port 0 lets the system choose a free port, which wait_until_listening then reports.
    std::vector<std::string> args{"--app-dir", app_dir().string(), "--system-hosts", system_hosts().string(),
                                  "--listen",  "127.0.0.1:0",      "--token-file",   token_file().string()};
    args.insert(args.end(), extra.begin(), extra.end());
    return args;
  }

  // Starts the server and connects a client to the port it printed.
  httplib::Client& start(std::vector<std::string> extra = {}) {
    // emplace destroys any earlier ServerProcess before starting the next, so a test may call
    // start more than once.
    server_.emplace(arguments(std::move(extra)));
    const auto port = server_->wait_until_listening();
    // Throws because a function returning a reference cannot use ASSERT.
    if (!port) throw std::runtime_error("the server did not start: " + server_->output_text());
    port_ = *port;
    // The client is rebuilt for each start, since the port changes.
    client_.emplace("127.0.0.1", *port);
    return *client_;
  }
  int port() const { return port_; }
  pid_t server_pid() const { return server_->pid(); }

  // A minimal page: index.html plus one script under assets, for the page and file-serving tests.
  void write_page() const {
    std::filesystem::create_directories(assets_dir() / "assets");
    write_bytes(assets_dir() / "index.html", "<!doctype html><title>page</title>");
    write_bytes(assets_dir() / "assets" / "index.js", "export const ready = true;\n");
  }

  httplib::Result invoke(const std::string& command, const std::string& body) {
    // The X-Bridge-Token header is the only credential the command tests show being accepted.
    return client_->Post("/invoke/" + command, {{"X-Bridge-Token", token}}, body, "application/json");
  }

 private:
  TempDir app_folder_;
  TempDir system_folder_;
  std::optional<ServerProcess> server_;
  std::optional<httplib::Client> client_;
  int port_ = 0;
};

TEST_F(DevServer, CommandsWithoutTheTokenHeaderAreRefusedAndNothingRuns) {
  write_page();  // with a page the query and the cookie open GET requests: never commands
  httplib::Client& client = start({"--assets", assets_dir().string()});
  struct Case {
    std::string label;
    std::string path;
    httplib::Headers headers;
  };
  // Each case gets the header wrong in one way: absent, one character off, a prefix, a longer
  // value, the token only in the query, or only in the cookie.
  const Case cases[] = {
      {"no token", "/invoke/read_hosts_file", {}},
      {"wrong token", "/invoke/read_hosts_file", {{"X-Bridge-Token", "test-token-0123456789abcdeX"}}},
      {"a prefix of the token", "/invoke/read_hosts_file", {{"X-Bridge-Token", token.substr(0, 16)}}},
      {"the token and more", "/invoke/read_hosts_file", {{"X-Bridge-Token", token + "0"}}},
      {"the token in the query", "/invoke/read_hosts_file?bridge=" + token, {}},
      {"the page's cookie", "/invoke/read_hosts_file", {{"Cookie", "pelko_bridge=" + token}}},
  };
  for (const auto& c : cases) {
    // The body is valid JSON, so a 403 can come only from the token check.
    const auto reply = client.Post(c.path, c.headers, "{}", "application/json");
    ASSERT_TRUE(reply) << c.label;
    EXPECT_EQ(reply->status, 403) << c.label;
  }
  // Only the configuration's lock, which the start-up load takes.
  std::vector<std::string> made;
  for (const auto& entry : std::filesystem::directory_iterator(app_dir())) made.push_back(entry.path().filename());
  // Running read_hosts_file creates data and config.json in the app dir, so finding only the lock
  // shows that no refused request ran a command.
  EXPECT_EQ(made, std::vector<std::string>{"config.lock"});
}

TEST_F(DevServer, GetConfigAnswersTheConfigurationLoadedFromTheAppDir) {
  // Without a config.json, hostsPath defaults to the --system-hosts file.
  const json fresh_defaults = {{"hostsPath", system_hosts().string()}, {"theme", "system"}, {"locale", "zh-CN"}};
  const json stored = {{"hostsPath", (app_dir() / "hosts-in-config").string()}, {"autoSave", true}, {"theme", "dark"},
                       {"locale", "en-US"}, {"flushDnsOnSave", false}};
  // Two runs: first with no config file, then after writing one. The same loop checks both the
  // defaults and the loaded values.
  for (const bool with_file : {false, true}) {
    if (with_file) write_bytes(app_dir() / "config.json", stored.dump());
    start();
    const auto reply = invoke("get_config", "{}");
    ASSERT_TRUE(reply);
    ASSERT_EQ(reply->status, 200) << reply->body;
    const json config = json::parse(reply->body);
    // Only the listed keys are compared; any other keys in the reply go unchecked.
    for (const auto& [key, value] : (with_file ? stored : fresh_defaults).items()) {
      EXPECT_EQ(config[key], value) << key << (with_file ? " from config.json" : " by default");
    }
  }
}

TEST_F(DevServer, ReadHostsFileSeedsTheStoreInTheAppDirFromTheSystemHostsFile) {
  const std::string hosts_text = read_bytes(system_hosts());
  start();
  const auto reply = invoke("read_hosts_file", "");  // an empty body stands for no arguments
  ASSERT_TRUE(reply);
  ASSERT_EQ(reply->status, 200) << reply->body;
  const json groups = json::parse(reply->body);
  // The ungrouped localhost line forms a group named System, and the @group block forms a second
  // group Dev.
  ASSERT_EQ(groups.size(), 2u);
  EXPECT_EQ(groups[0]["name"], "System");
  EXPECT_EQ(groups[0]["entries"][0]["hostname"], "localhost");
  EXPECT_EQ(groups[1]["name"], "Dev");
  EXPECT_EQ(groups[1]["entries"][0]["ip"], "10.0.0.1");
  // The "# api" after the entry becomes its comment.
  EXPECT_EQ(groups[1]["entries"][0]["comment"], "api");

  // The store is written under the app dir: a manifest holding both groups, and config.json
  // marking System as the active group.
  const json manifest = json::parse(read_bytes(app_dir() / "data" / "manifest.json"));
  ASSERT_EQ(manifest.size(), 2u);
  EXPECT_EQ(manifest[1]["id"], groups[1]["id"]);
  EXPECT_EQ(json::parse(read_bytes(app_dir() / "config.json"))["activeGroupId"], groups[0]["id"]);
  // The system hosts file is only read, never rewritten.
  EXPECT_EQ(read_bytes(system_hosts()), hosts_text);
}

TEST_F(DevServer, RejectionsAnswer400WithTheirTextAsAJsonString) {
  start();
  struct Case {
    std::string command;
    std::string body;
    std::string text_start;
  };
  // An unknown name; a '|' sent as %7C and decoded before lookup; a config of the wrong type; a
  // missing config key; and two bodies that do not parse.
  const Case cases[] = {
      {"nope", "{}", "Command nope not found"},
      {"plugin:window%7Cminimize", "{\"label\":\"main\"}", "Command plugin:window|minimize not found"},
      {"save_config", R"({"config": 5})", "invalid args `config` for command `save_config`: "},
      {"save_config", "{}",
       "invalid args `config` for command `save_config`: command save_config missing required key config"},
      {"get_config", "{\"truncated\": ", "request body is not JSON"},
      {"get_config", "not json", "request body is not JSON"},
  };
  for (const auto& c : cases) {
    const auto reply = invoke(c.command, c.body);
    ASSERT_TRUE(reply) << c.command;
    EXPECT_EQ(reply->status, 400) << c.command << " " << c.body;
    const json text = json::parse(reply->body, nullptr, false);
    ASSERT_TRUE(text.is_string()) << reply->body;
    // Only the start of the text is compared, because the type error's detail follows the fixed
    // prefix.
    EXPECT_THAT(text.get<std::string>(), StartsWith(c.text_start));
  }
  // No rejected call created the store folder.
  EXPECT_FALSE(std::filesystem::exists(app_dir() / "data"));
}

TEST_F(DevServer, RefusesCommandLinesThatCouldReachBeyondTheTest) {
  struct Case {
    std::string label;
    std::vector<std::string> args;
    std::string message;
  };
  const std::string app = app_dir().string();
  const std::string hosts = system_hosts().string();
  const std::string tokens = token_file().string();
  // Writes a token file with the given text and mode beside the main one, and returns its path.
  const auto token_in = [&](const std::string& name, std::string_view text, mode_t mode) {
    write_token_file(token_file().parent_path() / name, text, mode);
    return (token_file().parent_path() / name).string();
  };
  // Every required option except the token file, so the token cases add or leave out only that.
  const std::vector<std::string> served{"--app-dir", app, "--system-hosts", hosts, "--listen", "127.0.0.1:0"};
  const auto with_token_file = [&](const std::string& file) {
    auto args = served;
    args.insert(args.end(), {"--token-file", file});
    return args;
  };
  const std::string open_to_others = token_in("open-to-others", token, 0644);
  const std::string open_to_group = token_in("open-to-group", token, 0640);
  // Each case changes one thing from a good command line. 65536 is one past the largest port,
  // 65535. The short token has 15 characters, one under the minimum. The unplain token adds '+',
  // ';' and a space, which a query or cookie would alter.
  const Case cases[] = {
      {"every address",
       {"--app-dir", app, "--system-hosts", hosts, "--listen", "0.0.0.0:0", "--token-file", tokens},
       "--listen accepts loopback addresses only, not 0.0.0.0"},
      {"a network address",
       {"--app-dir", app, "--system-hosts", hosts, "--listen", "10.1.2.3:0", "--token-file", tokens},
       "--listen accepts loopback addresses only, not 10.1.2.3"},
      {"every IPv6 address",
       {"--app-dir", app, "--system-hosts", hosts, "--listen", "[::]:0", "--token-file", tokens},
       "--listen accepts loopback addresses only, not ::"},
      {"a port out of range",
       {"--app-dir", app, "--system-hosts", hosts, "--listen", "127.0.0.1:65536", "--token-file", tokens},
       "--listen has no valid port: 65536"},
      {"the token on the command line, which every user can read", [&] {
         auto args = served;
         args.insert(args.end(), {"--token", token});
         return args;
       }(),
       "--token is refused: every user of the machine can read a command line; put the token in a file only you "
       "may read and give it with --token-file FILE"},
      {"no token file", served, "--token-file is required"},
      {"a token file that others may read", with_token_file(open_to_others),
       "--token-file " + open_to_others + " may be read by group or others; make it readable by its owner only (chmod 600)"},
      {"a token file that the group may read", with_token_file(open_to_group),
       "--token-file " + open_to_group + " may be read by group or others; make it readable by its owner only (chmod 600)"},
      {"a missing token file", with_token_file(tokens + "-missing"),
       "cannot read --token-file " + tokens + "-missing: No such file or directory"},
      {"a token file that is a folder", with_token_file(assets_dir().parent_path().string()),
       "--token-file " + assets_dir().parent_path().string() + " is not a regular file"},
      {"a short token", with_token_file(token_in("short", token.substr(0, 15) + "\n", 0600)),
       "the token in --token-file needs at least 16 characters"},
      {"a token that a query or cookie would change", with_token_file(token_in("unplain", token + "+; x", 0600)),
       "the token in --token-file may hold only letters, digits and - . _ ~"},
      {"no app dir",
       {"--system-hosts", hosts, "--listen", "127.0.0.1:0", "--token-file", tokens},
       "--app-dir is required"},
      {"no system hosts",
       {"--app-dir", app, "--listen", "127.0.0.1:0", "--token-file", tokens},
       "--system-hosts is required"},
  };
  for (const auto& c : cases) {
    ServerProcess refused(c.args);
    // Exit code 2, a usage line and empty standard output mark a refused command line.
    EXPECT_EQ(refused.wait_for_exit(), 2) << c.label;
    EXPECT_THAT(refused.error_text(), HasSubstr(c.message)) << c.label;
    EXPECT_THAT(refused.error_text(), HasSubstr("usage: pelko-hosts-devserver")) << c.label;
    EXPECT_EQ(refused.output_text(), "") << c.label;
  }
  // No refused run left anything in the app dir, not even the lock a start-up load takes.
  EXPECT_TRUE(std::filesystem::is_empty(app_dir()));
}

// What another account sees of a running server: its command line, and its token file.
TEST_F(DevServer, AnotherAccountFindsNoTokenInTheCommandLineAndCannotReadTheFile) {
  // Skipped where no second account can run the check.
  if (const auto reason = other_user_unavailable()) GTEST_SKIP() << *reason;
  start();
  // As the other account, prints the server's command line from /proc, with NULs turned into
  // spaces, then tries to read the token file.
  OtherUserProcess look({"/usr/bin/python3", "-c", R"(
import sys
pid, token_file = sys.argv[1:]
print("command line:", open(f"/proc/{pid}/cmdline", "rb").read().replace(b"\0", b" ").decode())
try:
    print("token file:", open(token_file).read())
except OSError as error:
    print("token file refused:", error.strerror)
)", std::to_string(server_pid()), token_file().string()});
  EXPECT_EQ(look.wait_for_exit(), 0) << look.output();
  // The command line names only the token file's path.
  EXPECT_THAT(look.output(), HasSubstr("--token-file " + token_file().string()));
  EXPECT_THAT(look.output(), HasSubstr("token file refused: Permission denied"));
  // The token itself appears nowhere in what the other account saw.
  EXPECT_THAT(look.output(), ::testing::Not(HasSubstr(token)));
  // The server still answers after being looked at.
  EXPECT_EQ(invoke("get_system_hosts_path", "{}")->status, 200);
}

TEST_F(DevServer, EndsWithAReasonWhereItCannotServe) {
  // Its port is then asked for by address, so the second server cannot bind.
  ServerProcess first(arguments());  // holds the port a second server is asked for
  const auto taken = first.wait_until_listening();
  ASSERT_TRUE(taken);
  const std::string taken_address = "127.0.0.1:" + std::to_string(*taken);
  // A file where the assets folder is expected.
  write_bytes(assets_dir(), "a file, not a folder");
  struct Case {
    std::string label;
    std::vector<std::string> args;
    std::string message;
  };
  const Case cases[] = {
      {"a port in use",
       {"--app-dir", app_dir().string(), "--system-hosts", system_hosts().string(), "--listen", taken_address,
        "--token-file", token_file().string()},
       "cannot listen on " + taken_address},
      {"assets that are no folder", arguments({"--assets", assets_dir().string()}),
       "cannot serve assets from " + assets_dir().string()},
  };
  for (const auto& c : cases) {
    ServerProcess refused(c.args);
    // Exit code 1, not 2: the command line was accepted, but serving failed.
    EXPECT_EQ(refused.wait_for_exit(), 1) << c.label;
    EXPECT_THAT(refused.error_text(), HasSubstr(c.message)) << c.label;
    EXPECT_EQ(refused.output_text(), "") << c.label;
  }
}

TEST_F(DevServer, ThePageOpensWithTheTokenInItsAddressAndLoadsTheRestByCookie) {
  write_page();
  httplib::Client& client = start({"--assets", assets_dir().string()});

  // The token comes in the query only for the page itself. The reply turns it into a cookie for
  // the page's later requests.
  const auto page = client.Get("/?bridge=" + token);
  ASSERT_TRUE(page);
  ASSERT_EQ(page->status, 200);
  EXPECT_EQ(page->body, read_bytes(assets_dir() / "index.html"));
  EXPECT_EQ(page->get_header_value("Content-Security-Policy"), content_security_policy);
  const std::string cookie = page->get_header_value("Set-Cookie");
  EXPECT_THAT(cookie, StartsWith("pelko_bridge=" + token + ";"));
  // HttpOnly keeps page scripts from reading the cookie; SameSite=Strict keeps requests from other
  // sites from carrying it.
  EXPECT_THAT(cookie, HasSubstr("HttpOnly"));
  EXPECT_THAT(cookie, HasSubstr("SameSite=Strict"));

  // The bridge cookie is found among other cookies in the same header. Requests authorised by
  // cookie get no new Set-Cookie.
  const auto script = client.Get("/assets/index.js", {{"Cookie", "theme=dark; pelko_bridge=" + token}});
  ASSERT_TRUE(script);
  EXPECT_EQ(script->status, 200);
  EXPECT_EQ(script->body, read_bytes(assets_dir() / "assets" / "index.js"));
  EXPECT_EQ(script->get_header_value("Set-Cookie"), "");

  struct Refused {
    std::string label;
    std::string path;
    httplib::Headers headers;
  };
  // A cookie whose name merely ends in the bridge cookie's name must not match.
  const Refused refusals[] = {
      {"no token", "/assets/index.js", {}},
      {"a wrong query token", "/?bridge=test-token-0123456789abcdeX", {}},
      {"a wrong cookie", "/assets/index.js", {{"Cookie", "pelko_bridge=test-token-0123456789abcdeX"}}},
      {"a cookie of another name", "/assets/index.js", {{"Cookie", "xpelko_bridge=" + token}}},
  };
  for (const auto& c : refusals) {
    const auto reply = client.Get(c.path, c.headers);
    ASSERT_TRUE(reply) << c.label;
    EXPECT_EQ(reply->status, 403) << c.label;
    EXPECT_EQ(reply->get_header_value("Set-Cookie"), "") << c.label;
  }
}

TEST_F(DevServer, OnlyRegularFilesInsideTheAssetsFolderAreServed) {
  write_page();
  write_bytes(system_hosts().parent_path() / "secret.txt", "outside the page");
  // One link escapes the folder and one stays inside. A directory and a FIFO both carry a .js
  // name.
  std::filesystem::create_symlink("../secret.txt", assets_dir() / "leak.js");
  std::filesystem::create_symlink("assets/index.js", assets_dir() / "alias.js");
  std::filesystem::create_directory(assets_dir() / "folder.js");
  ::mkfifo((assets_dir() / "pipe.js").c_str(), 0644);
  httplib::Client& client = start({"--assets", assets_dir().string()});
  const httplib::Headers with_token{{"Cookie", "pelko_bridge=" + token}};

  struct Case {
    std::string path;
    int status;
    std::string content_type;
  };
  // %2e%2e decodes to "..". A %00, which puts a NUL in the path, is a bad request (400) rather
  // than not found.
  const Case cases[] = {
      {"/", 200, "text/html"},
      {"/assets/index.js", 200, "text/javascript"},
      {"/alias.js", 200, "text/javascript"},  // a link that stays inside
      {"/leak.js", 404, ""},
      {"/%2e%2e/secret.txt", 404, ""},
      {"/index.html%00.js", 400, ""},
      {"/folder.js", 404, ""},
      {"/pipe.js", 404, ""},
      {"/missing.js", 404, ""},
  };
  for (const auto& c : cases) {
    const auto reply = client.Get(c.path, with_token);
    ASSERT_TRUE(reply) << c.path;
    EXPECT_EQ(reply->status, c.status) << c.path;
    // Whatever the status, the outside file's text never appears in a body.
    EXPECT_EQ(reply->body.find("outside the page"), std::string::npos) << c.path;
    if (c.status == 200) {
      EXPECT_EQ(reply->get_header_value("Content-Type"), c.content_type) << c.path;
    }
  }
}

TEST_F(DevServer, IdleAndSlowClientsHoldUpNoOneAndSlowHeadsAreCutOff) {
  httplib::Client& client = start();
  std::vector<RawConnection> idle;
  // 100 connections opened and never written to.
  for (int i = 0; i < 100; ++i) idle.emplace_back(port());
  std::vector<RawConnection> slow;
  for (int i = 0; i < 16; ++i) {
    slow.emplace_back(port());
    // 16 connections start a header line and never finish it.
    slow.back().send("GET / HTTP/1.1\r\nX-Slow: ");
  }
  // Each slow client goes on sending a byte of its head now and then, as long as it is let.
  std::atomic<bool> stop = false;
  // Sends each slow head one more byte every 250 ms. An idle timeout alone would never end these
  // connections; only a limit on the whole head's time would.
  std::thread dribble([&] {
    while (!stop) {
      for (auto& connection : slow) connection.send("a");
      std::this_thread::sleep_for(std::chrono::milliseconds(250));
    }
  });

  // With a 3 s read timeout, the command must be answered while all 116 other connections are held
  // open.
  client.set_read_timeout(3, 0);
  const auto reply = invoke("get_config", "{}");
  EXPECT_TRUE(reply && reply->status == 200) << (reply ? reply->body : httplib::to_string(reply.error()));

  // Polls every 100 ms, for up to 12 s, until the server has closed every slow connection.
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(12);
  bool all_cut_off = false;
  while (!all_cut_off && std::chrono::steady_clock::now() < give_up) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    all_cut_off = std::ranges::all_of(slow, [](RawConnection& connection) { return connection.closed_by_server(); });
  }
  // stop is set before the join, since the thread checks it only between rounds.
  stop = true;
  dribble.join();
  EXPECT_TRUE(all_cut_off) << "a head sent a byte at a time was never cut off";
}

TEST_F(DevServer, ABodyAboveTheCapIsRefusedWithoutReadingIt) {
  start();
  RawConnection connection(port());
  // 268435457 is 256 MiB plus one byte, one byte over the cap. Only a few body bytes follow.
  connection.send("POST /invoke/import_from_text HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Bridge-Token: " + token +
                  "\r\nContent-Type: application/json\r\nContent-Length: 268435457\r\n\r\n{\"text\":\"");
  // The answer and the close must both come within 5 s, without the rest of the body being sent.
  const auto reply = connection.receive_until_closed(std::chrono::seconds(5));
  ASSERT_TRUE(reply) << "the server waited for the body";
  EXPECT_THAT(*reply, StartsWith("HTTP/1.1 413"));
  // The error is a JSON string, right after the blank line that ends the headers.
  EXPECT_THAT(*reply, HasSubstr("\r\n\r\n\"request body is larger than 256 MB\""));
}

}  // namespace
}  // namespace pelko::testing
