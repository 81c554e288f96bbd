#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include <boost/property_tree/ptree.hpp>
#include <boost/property_tree/xml_parser.hpp>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "config/app_name.h"
#include "platform/launchd/app_identity.h"
#include "platform/launchd/atomic_write.h"
#include "platform/launchd/embedded_resources.h"
#include "platform/launchd/main_bundle.h"
#include "platform/launchd/write_plists.h"
#include "platform/root_dir.h"
#include "vqx_common/testing/child_process.h"
#include "vqx_common/testing/config_test_home.h"

namespace marovane::platform::launchd {
namespace {

namespace fs = std::filesystem;
using vqx::config::testing::file_mode;
using vqx::config::testing::read_file;
using vqx::config::testing::write_file;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

std::string resource(std::string_view name) {
  const auto bytes = EmbeddedResources::get(name);
  return bytes ? std::string(reinterpret_cast<const char*>(bytes->data()), bytes->size()) : std::string();
}

// The keys of a definition's dictionary in order, each with its value flattened to text: a
// string as it stands, an array as its strings joined by "|", a boolean as its element name, a
// dictionary as its KEY=VALUE entries (flattened the same way) joined by "|".
std::vector<std::pair<std::string, std::string>> definition(const std::string& text) {
  namespace pt = boost::property_tree;
  pt::ptree document;
  std::istringstream in(text);
  pt::read_xml(in, document);
  std::vector<std::pair<std::string, std::string>> entries;
  std::string key;
  for (const auto& [tag, node] : document.get_child("plist.dict")) {
    if (tag == "key") {
      key = node.data();
      continue;
    }
    std::string value = node.data();
    if (tag == "array") {
      value.clear();
      for (const auto& [item_tag, item] : node) value += (value.empty() ? "" : "|") + item.data();
    } else if (tag == "true" || tag == "false") {
      value = tag;
    } else if (tag == "dict") {
      value.clear();
      std::string inner_key;
      for (const auto& [inner_tag, inner] : node) {
        if (inner_tag == "key") {
          inner_key = inner.data();
          continue;
        }
        const std::string inner_value = inner_tag == "true" || inner_tag == "false" ? inner_tag : inner.data();
        value += (value.empty() ? "" : "|") + inner_key + "=" + inner_value;
      }
    }
    entries.emplace_back(key, value);
  }
  return entries;
}

TEST(EmbeddedResources, HoldsTheTemplatesAndScriptsByExactName) {
  for (const char* name : {"agent.plist", "daemon.plist", "install.scpt", "uninstall.scpt", "update.scpt"}) {
    EXPECT_TRUE(EmbeddedResources::get(name).has_value()) << name;
  }
  EXPECT_FALSE(EmbeddedResources::get("Agent.plist").has_value());
  EXPECT_FALSE(EmbeddedResources::get("agent.plist ").has_value());
  EXPECT_THAT(resource("update.scpt"), HasSubstr("Marovane wants to update itself"));
}

TEST(CorrectAppName, RewritesIdentifierThenLowerThenConfiguredName) {
  const std::string agent = resource("agent.plist");
  const auto acme = definition(correct_app_name(agent, "Acme", std::nullopt));
  EXPECT_THAT(acme, Contains(std::pair<std::string, std::string>("Label", "com.tolbryn.Acme_server")));
  EXPECT_THAT(acme, Contains(std::pair<std::string, std::string>("AssociatedBundleIdentifiers", "com.tolbryn.acme")));
  EXPECT_THAT(acme, Contains(std::pair<std::string, std::string>(
                        "ProgramArguments", "/Applications/Acme.app/Contents/MacOS/Acme|--server")));
  EXPECT_THAT(correct_app_name(resource("daemon.plist"), "Acme", std::nullopt), HasSubstr("/var/log/acme_service.err"));

  // The identifier is put in first, so a "marovane" inside it is rewritten too.
  EXPECT_EQ(correct_app_name("<com.tolbryn.marovane> marovane Marovane", "Acme", "org.marovane.app"),
            "<org.acme.app> acme Acme");
  EXPECT_EQ(correct_app_name(agent, "Marovane", std::nullopt), agent);
}

TEST(ValidateAppName, AllowsOnlyPlainAsciiNames) {
  const std::string rule = "Application name must start with a letter, number, or underscore and contain only letters, "
                           "numbers, hyphens, and underscores.";
  const std::pair<const char*, std::string> cases[] = {
      {"_Acme-2", ""},      {"Marovane", ""},   {"9lives", ""}, {"", "Application name must not be empty."},
      {"-Acme", rule},      {"Ac me", rule},     {"Acm\xc3\xa9", rule}, {"a/b", rule}, {"a.b", rule},
  };
  for (const auto& [name, error] : cases) {
    const auto valid = validate_app_name(name);
    EXPECT_EQ(valid.ok() ? "" : valid.error(), error) << name;
  }
}

class LaunchdFiles : public vqx::config::testing::ConfigTestHome {
 protected:
  void TearDown() override {
    install_root("/");
    vqx::config::set_app_name("Marovane");
    ConfigTestHome::TearDown();
  }
  fs::path root() const { return home() / "root"; }
};

TEST_F(LaunchdFiles, AtomicWritesHaveMode0644WhateverTheUmask) {
  const fs::path target = home() / "job.plist";
  const mode_t saved = ::umask(077);
  const auto written = write_file_atomically(target, "<plist/>");
  ::umask(saved);
  ASSERT_TRUE(written.ok()) << written.error();
  EXPECT_EQ(read_file(target), "<plist/>");
  EXPECT_EQ(file_mode(target), 0644u);
}

TEST_F(LaunchdFiles, AStaleTemporaryFileFailsOneWriteAndIsGoneForTheNext) {
  const fs::path target = home() / "job.plist";
  write_file(target, "old");
  const fs::path stale = target.string() + ".tmp." + std::to_string(::getpid());
  write_file(stale, "stale");
  EXPECT_FALSE(write_file_atomically(target, "new").ok());
  EXPECT_EQ(read_file(target), "old");
  EXPECT_FALSE(fs::exists(stale));
  ASSERT_TRUE(write_file_atomically(target, "new").ok());
  EXPECT_EQ(read_file(target), "new");

  // A rename that fails (a directory in the way) leaves the directory and no temporary file.
  const fs::path blocked = home() / "blocked";
  fs::create_directories(blocked / "inside");
  EXPECT_FALSE(write_file_atomically(blocked, "x").ok());
  EXPECT_TRUE(fs::is_directory(blocked / "inside"));
  EXPECT_FALSE(fs::exists(blocked.string() + ".tmp." + std::to_string(::getpid())));
}

TEST_F(LaunchdFiles, WritePlistsWritesBothDefinitionsUnderTheRoot) {
  fs::create_directories(root() / "Library/LaunchDaemons");
  fs::create_directories(root() / "Library/LaunchAgents");
  install_root(root());
  vqx::config::set_app_name("Acme");
  ASSERT_TRUE(write_plists().ok());
  const auto daemon = definition(read_file(root() / "Library/LaunchDaemons/com.tolbryn.Acme_service.plist"));
  EXPECT_EQ(daemon.front(), (std::pair<std::string, std::string>("Label", "com.tolbryn.Acme_service")));
  EXPECT_THAT(read_file(root() / "Library/LaunchAgents/com.tolbryn.Acme_server.plist"),
              HasSubstr("<string>/Applications/Acme.app/Contents/MacOS/Acme</string>"));
}

TEST_F(LaunchdFiles, AFailedDaemonWriteLeavesTheAgentAloneAndABadNameWritesNothing) {
  fs::create_directories(root() / "Library/LaunchAgents");
  install_root(root());
  const auto failed = write_plists();
  ASSERT_FALSE(failed.ok());
  EXPECT_THAT(failed.error(), HasSubstr("No such file or directory"));
  EXPECT_TRUE(fs::is_empty(root() / "Library/LaunchAgents"));

  fs::create_directories(root() / "Library/LaunchDaemons");
  vqx::config::set_app_name("Bad Name");
  EXPECT_THAT(write_plists().error(), HasSubstr("Application name must start with"));
  EXPECT_TRUE(fs::is_empty(root() / "Library/LaunchDaemons"));
}

TEST_F(LaunchdFiles, ABundledExecutableHasItsInfoPlistsIdentifier) {
  const fs::path macos = home() / "Acme.app/Contents/MacOS";
  fs::create_directories(macos);
  write_file(macos.parent_path() / "Info.plist",
             "<plist version=\"1.0\"><dict><key>CFBundleIdentifier</key><string>com.acme.app</string></dict></plist>");
  EXPECT_EQ(bundle_identifier_of_executable((macos / "service").string()), "com.acme.app");
  EXPECT_EQ(bundle_identifier_of_executable((home() / "service").string()), std::nullopt);
  EXPECT_EQ(bundle_identifier_of_executable((home() / "Acme/Contents/MacOS/service").string()), std::nullopt);
}

// The daemon as the update script runs it: the command line, a strict umask, a relocated root.
TEST_F(LaunchdFiles, ServiceWritePlistsCommand) {
  fs::create_directories(root() / "Library/LaunchDaemons");
  fs::create_directories(root() / "Library/LaunchAgents");
  const auto run = vqx::testing::run_tool({"/bin/sh", "-c", "umask 077; exec \"$0\" --write-plists", MAROVANE_SERVICE_BINARY},
                                          {{"MAROVANE_ROOT", root().string()}});
  ASSERT_EQ(run.exit_code, 0) << run.out << run.err;
  EXPECT_EQ(run.out, "");
  // Its line is in the daemon's log, not on the output that the update script keeps aside.
  EXPECT_EQ(run.err, "");
  const fs::path log_folder = root() / "var/root/Library/Logs/Marovane/service";
  ASSERT_TRUE(fs::is_directory(log_folder));
  std::string logged;
  for (const auto& entry : fs::directory_iterator(log_folder)) {
    logged += read_file(entry.path());
  }
  EXPECT_THAT(logged, HasSubstr("[write-plists] Wrote daemon and agent plists"));
  const fs::path daemon_path = root() / "Library/LaunchDaemons/com.tolbryn.Marovane_service.plist";
  const fs::path agent_path = root() / "Library/LaunchAgents/com.tolbryn.Marovane_server.plist";
  EXPECT_EQ(file_mode(daemon_path), 0644u);
  EXPECT_EQ(file_mode(agent_path), 0644u);
  using Entry = std::pair<std::string, std::string>;
  EXPECT_THAT(definition(read_file(daemon_path)),
              ElementsAre(Entry("Label", "com.tolbryn.Marovane_service"),
                          Entry("AssociatedBundleIdentifiers", "com.tolbryn.marovane"), Entry("KeepAlive", "true"),
                          Entry("ThrottleInterval", "1"),
                          Entry("ProgramArguments", "/Applications/Marovane.app/Contents/MacOS/service"),
                          Entry("RunAtLoad", "true"),
                          Entry("WorkingDirectory", "/Applications/Marovane.app/Contents/MacOS/"),
                          Entry("StandardErrorPath", "/var/log/marovane_service.err"),
                          Entry("StandardOutPath", "/var/log/marovane_service.out")));
  EXPECT_THAT(definition(read_file(agent_path)),
              ElementsAre(Entry("Label", "com.tolbryn.Marovane_server"),
                          Entry("AssociatedBundleIdentifiers", "com.tolbryn.marovane"),
                          Entry("LimitLoadToSessionType", "LoginWindow|Aqua"),
                          Entry("KeepAlive", "SuccessfulExit=false|AfterInitialDemand=false"),
                          Entry("ThrottleInterval", "1"), Entry("RunAtLoad", "true"),
                          Entry("ProgramArguments", "/Applications/Marovane.app/Contents/MacOS/Marovane|--server"),
                          Entry("WorkingDirectory", "/Applications/Marovane.app/Contents/MacOS/"),
                          Entry("ProcessType", "Interactive")));

  // Without the folders the command fails with the reason.
  fs::remove_all(root() / "Library");
  const auto failed = vqx::testing::run_tool({MAROVANE_SERVICE_BINARY, "--write-plists"}, {{"MAROVANE_ROOT", root().string()}});
  EXPECT_EQ(failed.exit_code, 1);
  EXPECT_THAT(failed.err, HasSubstr("Failed to write plists: No such file or directory"));
}

}  // namespace
}  // namespace marovane::platform::launchd
