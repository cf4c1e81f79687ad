// write_hosts_file: the switched-on groups to the configured hosts file.
#include "commands/hosts/hosts_file_fixture.hpp"

namespace pelko::testing {
namespace {

using json = nlohmann::json;

class HostsApply : public HostsFileCommands {
 protected:
  void SetUp() override {
    set_hosts_path(configured);
    load({group("A", {{"10.0.0.1", "a", "note"}, {"10.0.0.2", "off", "", false}}), group("B", {{"10.0.0.3", "b", ""}})},
         "");
  }
  std::string configured = (dir / "configured-hosts").string();
};

TEST_F(HostsApply, WritesTheConfiguredFileAndFlushesOnlyAfterAChange) {
  struct Case {
    std::string label;
    bool file_already_applied;
    bool flush_on_save;
    std::size_t flushes;
  };
  const Case cases[] = {
      {"changed, flush on", false, true, 1},
      {"changed, flush off", false, false, 0},
      {"unchanged, flush on", true, true, 0},
  };
  std::size_t flushes_so_far = 0;
  for (const auto& c : cases) {
    const std::string expected = parser::render_hosts(app.state()->groups().copy());
    write_bytes(configured, c.file_already_applied ? expected : "old text\n");
    std::filesystem::remove(configured + ".bak");
    set_flush_on_save(c.flush_on_save);
    EXPECT_EQ(ok("write_hosts_file"), nullptr) << c.label;
    EXPECT_EQ(read_bytes(configured), expected) << c.label;
    EXPECT_EQ(std::filesystem::exists(configured + ".bak"), !c.file_already_applied) << c.label;
    flushes_so_far += c.flushes;
    EXPECT_EQ(dns.runs().size(), flushes_so_far) << c.label;  // the flush is waited for
  }
  EXPECT_EQ(read_bytes(configured), std::string(parser::managed_banner) + "\n\n# [A]\n10.0.0.1 a # note\n");
  EXPECT_FALSE(std::filesystem::exists(system_hosts()));
}

TEST_F(HostsApply, WithNoGroupSwitchedOnOnlyTheBannerIsWritten) {
  for (auto& g : *app.state()->groups().lock()) g.enabled = false;
  ok("write_hosts_file");
  EXPECT_EQ(read_bytes(configured), std::string(parser::managed_banner) + "\n");
}

TEST_F(HostsApply, FailuresLeaveMemoryAndStoreAlone) {
  const std::string memory_before = memory();
  const std::string manifest_before = manifest_text();
  set_hosts_path("");
  EXPECT_EQ(error("write_hosts_file"), "Failed to write hosts file: : No such file or directory (os error 2)");
  std::filesystem::create_directory(configured + "-folder");
  set_hosts_path(configured + "-folder");
  EXPECT_EQ(error("write_hosts_file"),
            "Failed to read hosts file: " + configured + "-folder: Is a directory (os error 21)");
  EXPECT_EQ(memory(), memory_before);
  EXPECT_EQ(manifest_text(), manifest_before);
}

TEST_F(HostsApply, AHostsPathHoldingANulIsRefusedWhereItIsUsed) {
  // The system would read the path only up to the NUL and write the file in front of it.
  const std::string target = (dir / "target").string();
  write_bytes(target, "old text\n");
  json config = ok("get_config");
  config["hostsPath"] = target + std::string("\0/../x", 6);
  EXPECT_EQ(ok("save_config", {{"config", config}}), nullptr);

  EXPECT_EQ(error("write_hosts_file"), "Failed to write hosts file: " + config["hostsPath"].get<std::string>() +
                                           ": path holds a NUL byte");
  const json groups = ok("read_hosts_file");
  EXPECT_EQ(ok("get_group_text", {{"groupId", groups[0]["id"]}}), "10.0.0.1 a # note\n# 10.0.0.2 off");
  EXPECT_EQ(read_bytes(target), "old text\n");
  EXPECT_FALSE(std::filesystem::exists(target + ".bak"));
}

}  // namespace
}  // namespace pelko::testing
