// The stand-in core installing the app and updating it as the install page and the update dialog
// drive it through the bridge: everything below a relocated root, releases from a server on
// 127.0.0.1.

#include <gtest/gtest.h>
#include <sodium.h>

#include <QJsonDocument>
#include <QTemporaryDir>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>

#include "common/window_context/window_context.h"
#include "libmarovane_behaviour_controls.h"
#include "libmarovane_entry.h"
#include "loopback_http_server.h"
#include "models/platform_model/platform_ffi.h"
#include "shell_test_support.h"

namespace marovane::ui::testing {
namespace {

namespace fs = std::filesystem;
using namespace Qt::StringLiterals;

std::string sha256Of(const std::string& bytes) {
  unsigned char digest[crypto_hash_sha256_BYTES];
  crypto_hash_sha256(digest, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
  return std::string(reinterpret_cast<const char*>(digest), sizeof digest);
}

std::string contents(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::string randomBytes(std::size_t count) {
  std::mt19937 generator(7);
  std::string bytes(count, '\0');
  for (char& byte : bytes) byte = static_cast<char>(generator());
  return bytes;
}

class InstallerTest : public StandinTest {
 protected:
  void SetUp() override {
    StandinTest::SetUp();
    ASSERT_GE(sodium_init(), 0);
    root = fs::path(rootDir.path().toStdString());
    source = root / "build" / "Marovane";
    fs::create_directories(source / "Resources");
    // The program notes in its own folder that it was started.
    std::ofstream(source / "Marovane") << "#!/bin/sh\necho started > \"$(dirname \"$0\")/started\"\n";
    fs::permissions(source / "Marovane", fs::perms::owner_all);
    std::ofstream(source / "Resources" / "payload", std::ios::binary) << randomBytes(1 << 20);
    std::ofstream(source / "Resources" / "custom.txt") << "brand";
    ::setenv("MAROVANE_ROOT", root.c_str(), 1);
    const std::string config = (root / "standin.json").string();
    std::ofstream(config) << nlohmann::ordered_json{
        {"install-source", source.string()},
        {"update", {{"release-prefix", server.url("/releases/").toString().toStdString()}}}}.dump();
    ::setenv("MAROVANE_STANDIN_CONFIG", config.c_str(), 1);
    mvtest_restart_core();
    window = startedWindow(clock.clock());
    ASSERT_TRUE(window);
    for (const char* name : {"download-new-version", "update-me"}) {
      window->platformFFI().registerEventHandler(QString::fromUtf8(name), u"probe"_s, [this](GlobalEvent event) -> QCoro::Task<void> {
        events.push_back(QJsonDocument(event).toJson(QJsonDocument::Compact).toStdString());
        co_return;
      });
    }
  }
  void TearDown() override {
    window.reset();
    mvtest_restart_core();
    ::unsetenv("MAROVANE_STANDIN_CONFIG");
    ::unsetenv("MAROVANE_ROOT");
    StandinTest::TearDown();
  }

  template <typename T>
  T await(QCoro::Task<T> task) {
    auto outcome = settle(std::move(task));
    EXPECT_TRUE(pumpUntil([&] { return outcome->done; }));
    if (outcome->error) std::rethrow_exception(outcome->error);
    if constexpr (!std::is_void_v<T>) return *outcome->value;
  }
  std::string common(const std::string& key) { return bridge.mainGetCommonSync(QString::fromStdString(key)).value().toStdString(); }
  void setCommon(const char* key, const std::string& value) {
    await(bridge.mainSetCommon(QString::fromUtf8(key), QString::fromStdString(value)));
  }
  // The next event that arrives, waiting for it.
  nlohmann::ordered_json nextEvent() {
    const std::size_t seen = taken;
    if (!pumpUntil([&] { return events.size() > seen; })) return nullptr;
    return nlohmann::ordered_json::parse(events[taken++]);
  }
  std::string release(const char* name) const { return server.url("/releases/").toString().toStdString() + name; }
  fs::path installFolder() const { return root / "Applications" / "Marovane.app"; }
  fs::path updatesFolder() const { return root / "tmp" / ("Marovane-" + std::to_string(::geteuid()) + "-updates"); }
  // What the user's private update folder still holds.
  std::vector<std::string> leftInUpdates() const {
    std::vector<std::string> left;
    const fs::path folder = updatesFolder();
    if (!fs::exists(folder)) return left;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) left.push_back(entry.path().string());
    return left;
  }

  QTemporaryDir rootDir;
  fs::path root;
  fs::path source;
  LoopbackHttpServer server;
  ManualClock clock;
  std::unique_ptr<WindowContext> window;
  std::vector<std::string> events;
  std::size_t taken = 0;
};

TEST_F(InstallerTest, TheProgramsFilesGoIntoTheChosenFolderAndTheMachineKnowsItIsInstalled) {
  EXPECT_EQ(bridge.installInstallPath().value().toStdString(), installFolder().string());
  EXPECT_FALSE(bridge.mainIsInstalled().value());
  const fs::path chosen = root / "Apps" / "Marovane";
  fs::create_directories(chosen);
  std::ofstream(chosen / ".DS_Store") << "mine";

  await(bridge.installInstallMe(u" startmenu desktopicon"_s, QString::fromStdString(chosen.string())));
  // Answered once the copy is in and its program started.
  EXPECT_TRUE(bridge.mainIsInstalled().value());
  EXPECT_TRUE(pumpUntil([&] { return fs::exists(chosen / "started"); }));
  EXPECT_FALSE(fs::exists(source / "started"));
  for (const char* file : {"Marovane", "Resources/payload", "Resources/custom.txt"}) {
    EXPECT_EQ(sha256Of(contents(chosen / file)), sha256Of(contents(source / file))) << file;
  }
  EXPECT_EQ(contents(chosen / ".DS_Store"), "mine");
  const auto calls = journalCalls("install_install_me");
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0]["options"], " startmenu desktopicon");
  EXPECT_EQ(calls[0]["path"], chosen.string());

  // A later process of this machine finds the installation where it went.
  mvtest_restart_core();
  EXPECT_TRUE(bridge.mainIsInstalled().value());
  EXPECT_EQ(bridge.installInstallPath().value().toStdString(), chosen.string());
}

// A copy that cannot be made or a program that cannot start fails the call with its reason;
// running without installing starts the program where it is.
TEST_F(InstallerTest, AFailedInstallationFailsTheCallAndRunningWithoutInstallStartsTheProgramWhereItIs) {
  std::ofstream(root / "Apps") << "a file in the way";
  EXPECT_THROW(await(bridge.installInstallMe(QString(), QString::fromStdString((root / "Apps" / "Marovane").string()))),
               std::exception);
  EXPECT_FALSE(bridge.mainIsInstalled().value());
  fs::permissions(source / "Marovane", fs::perms::owner_read);
  EXPECT_THROW(await(bridge.installRunWithoutInstall()), std::exception);
  EXPECT_FALSE(fs::exists(source / "started"));
  fs::permissions(source / "Marovane", fs::perms::owner_all);
  await(bridge.installRunWithoutInstall());
  EXPECT_TRUE(pumpUntil([&] { return fs::exists(source / "started"); }));
}

TEST_F(InstallerTest, OnlyAReleaseBelowThePrefixThatItsServerOffersWithASizeIsVerified) {
  server.setReplyFor("/releases/Marovane-2.0.dmg", LoopbackHttpServer::Reply::with(200, "release"));
  server.setReply(LoopbackHttpServer::Reply::with(404, ""));
  const std::string other = "http://127.0.0.1:1/releases/Marovane-2.0.dmg";
  struct Case {
    std::string url;
    std::string answer;
  };
  const Case cases[] = {
      {release("Marovane-2.0.dmg"), release("Marovane-2.0.dmg")},
      {release("Marovane-3.0.dmg"), "error:The release server answered 404"},
      {other, "error:The download URL is not a release of this product"},
      {release("../Marovane-2.0.dmg"), "error:The download URL is not a release of this product"},
      {release(""), "error:The download URL is not a release of this product"},
      {"file:///etc/passwd", "error:The download URL is no web address"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    EXPECT_EQ(await(bridge.mainGetCommon(QString::fromStdString("verified-download-url-" + c.url))).toStdString(), c.answer);
  }
  // Nothing outside the prefix is downloaded either.
  setCommon("download-new-version", other);
  EXPECT_EQ(nextEvent(), (nlohmann::ordered_json{{"error", "The download URL is not a release of this product"},
                                                 {"name", "download-new-version"}}));
}

TEST_F(InstallerTest, ACompleteDownloadIsMovedIntoTheInstallFolderUnderItsOwnName) {
  const std::string bytes = randomBytes(3 << 20);
  server.setReplyFor("/releases/Marovane-2.0.dmg", LoopbackHttpServer::Reply::with(200, bytes));
  const std::string url = release("Marovane-2.0.dmg");
  setCommon("download-new-version", url);
  const auto started = nextEvent();
  ASSERT_TRUE(started.contains("id")) << started.dump();
  const std::string id = started["id"];
  const std::string total = std::to_string(bytes.size());
  const std::string done = R"({"total_size":)" + total + R"(,"downloaded_size":)" + total + R"(,"finished":true,"error":null})";
  ASSERT_TRUE(pumpUntil([&] { return common("download-data-" + id) == done; })) << common("download-data-" + id);

  setCommon("remove-downloader", id);
  EXPECT_EQ(common("download-data-" + id), "error:Downloader not found");
  setCommon("update-me", url);
  EXPECT_EQ(nextEvent(), (nlohmann::ordered_json{{"name", "update-me"}}));
  EXPECT_EQ(sha256Of(contents(installFolder() / "Marovane-2.0.dmg")), sha256Of(bytes));
  EXPECT_EQ(leftInUpdates(), std::vector<std::string>{});

  // The same download cannot be installed twice.
  setCommon("update-me", url);
  EXPECT_EQ(nextEvent()["error"], "There is no complete download of " + url);
}

TEST_F(InstallerTest, ACancelledOrFailedDownloadLeavesNoFileAndCannotBeInstalled) {
  LoopbackHttpServer::Reply held;
  held.silent = true;
  server.setReplyFor("/releases/held.dmg", held);
  server.setReplyFor("/releases/broken.dmg", LoopbackHttpServer::Reply::with(500, "oops"));

  setCommon("download-new-version", release("held.dmg"));
  const std::string held_id = nextEvent()["id"];
  EXPECT_EQ(common("download-data-" + held_id), R"({"total_size":null,"downloaded_size":0,"finished":false,"error":null})");
  setCommon("cancel-downloader", held_id);
  ASSERT_TRUE(pumpUntil([&] { return common("download-data-" + held_id) == "error:Downloader not found"; }));
  EXPECT_EQ(leftInUpdates(), std::vector<std::string>{});

  setCommon("download-new-version", release("broken.dmg"));
  const std::string broken = nextEvent()["id"];
  ASSERT_TRUE(pumpUntil([&] { return common("download-data-" + broken).find("answered 500") != std::string::npos; }));
  EXPECT_EQ(common("download-data-" + broken),
            R"({"total_size":null,"downloaded_size":0,"finished":false,"error":"The release server answered 500"})");
  EXPECT_EQ(leftInUpdates(), std::vector<std::string>{});
  for (const char* name : {"held.dmg", "broken.dmg"}) {
    setCommon("update-me", release(name));
    EXPECT_TRUE(nextEvent().contains("error")) << name;
  }
  EXPECT_FALSE(fs::exists(installFolder()));
}

TEST_F(InstallerTest, WhatAnEarlierRunLeftGoesWhenTheCoreStartsWhileARunningDownloadStays) {
  LoopbackHttpServer::Reply held;
  held.silent = true;
  server.setReplyFor("/releases/held.dmg", held);
  setCommon("download-new-version", release("held.dmg"));
  const std::string running = nextEvent()["id"];
  // An earlier run that ended before it could clean up: its part file, a complete download that
  // was never installed, and a stray file.
  const fs::path updates = updatesFolder();
  fs::create_directories(updates / "0123456789abcdef");
  std::ofstream(updates / "0123456789abcdef" / ".Marovane-2.0.dmg.part") << "partial";
  fs::create_directories(updates / "fedcba9876543210");
  std::ofstream(updates / "fedcba9876543210" / "Marovane-1.9.dmg") << "complete";
  std::ofstream(updates / "stray") << "stray";

  marovane_core_main();
  std::vector<std::string> kept;
  for (const auto& entry : fs::directory_iterator(updates)) kept.push_back(entry.path().filename().string());
  EXPECT_EQ(kept, std::vector<std::string>{running});
  EXPECT_EQ(common("download-data-" + running), R"({"total_size":null,"downloaded_size":0,"finished":false,"error":null})");

  setCommon("cancel-downloader", running);
  ASSERT_TRUE(pumpUntil([&] { return common("download-data-" + running) == "error:Downloader not found"; }));
  EXPECT_EQ(leftInUpdates(), std::vector<std::string>{});
}

}  // namespace
}  // namespace marovane::ui::testing
