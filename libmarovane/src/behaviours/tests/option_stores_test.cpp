// Every option scope through the windows' bridges: shared by all windows of the process, and
// kept in the configuration files across a restart.

#include <filesystem>
#include <cstdlib>
#include <fstream>
#include <optional>

#include <toml++/toml.h>

#include <gtest/gtest.h>

#include "config/paths.h"
#include "generated_bridge/marovane_impl.h"
#include "libmarovane_behaviour_controls.h"
#include "models/platform_model/platform_ffi.h"
#include "window_test_support.h"

namespace marovane::ui::testing {
namespace {

using bridge::MarovaneImpl;

const QString kPeer = QStringLiteral("123456789");

class OptionStoresTest : public StandinWindowTest {
 protected:
  MarovaneImpl& window(const char* appType, DesktopType type) {
    return openWindow(QString::fromUtf8(appType), type).platformFFI().ffiBind();
  }

  // What a window reads of the values written below, in the order they are written.
  static std::vector<QString> readAll(MarovaneImpl& w) {
    return {w.mainGetOptionSync(QStringLiteral("allow-remote-config-modification")).value(),
            await(w.mainGetOption(QStringLiteral("approve-mode"))),
            w.mainGetLocalOption(QStringLiteral("theme")).value(),
            w.getLocalUiOption(QStringLiteral("peer-tab-index")).value(),
            await(w.mainGetPeerOption(kPeer, QStringLiteral("alias"))),
            w.mainGetPeerOptionSync(kPeer, QStringLiteral("force-always-relay")).value(),
            w.mainGetPeerUiOptionSync(kPeer, QStringLiteral("wm_RemoteDesktop")).value(),
            w.mainGetUserDefaultOption(QStringLiteral("view_style")).value(),
            w.getLocalKbLayoutType().value()};
  }

  static toml::table file(std::string_view suffix) { return toml::parse_file(vqx::config::config_file_path(suffix).string()); }
};

TEST_F(OptionStoresTest, AValueWrittenInOneWindowIsReadInAnotherAndAfterARestart) {
  MarovaneImpl& a = window("main", DesktopType::main);
  MarovaneImpl& b = window("cm", DesktopType::cm);
  await(a.mainSetOption(QStringLiteral("allow-remote-config-modification"), QStringLiteral("Y")));
  await(a.mainSetOption(QStringLiteral("approve-mode"), QStringLiteral("click")));
  await(a.mainSetLocalOption(QStringLiteral("theme"), QStringLiteral("dark")));
  await(a.setLocalUiOption(QStringLiteral("peer-tab-index"), QStringLiteral("2")));
  await(a.mainSetPeerOption(kPeer, QStringLiteral("alias"), QStringLiteral("Office")));
  await(a.mainSetPeerOption(kPeer, QStringLiteral("force-always-relay"), QStringLiteral("Y")));
  ASSERT_TRUE(
      a.mainSetPeerUiOptionSync(kPeer, QStringLiteral("wm_RemoteDesktop"), QStringLiteral(R"({"width":800})")).ok());
  await(a.mainSetUserDefaultOption(QStringLiteral("view_style"), QStringLiteral("adaptive")));
  await(a.setLocalKbLayoutType(QStringLiteral("ISO")));

  const std::vector<QString> written = {QStringLiteral("Y"),      QStringLiteral("click"),  QStringLiteral("dark"),
                                        QStringLiteral("2"),      QStringLiteral("Office"), QStringLiteral("Y"),
                                        QStringLiteral(R"({"width":800})"), QStringLiteral("adaptive"), QStringLiteral("ISO")};
  EXPECT_EQ(readAll(b), written);
  EXPECT_EQ(a.mainGetPeerOptionSync(QStringLiteral("987654321"), QStringLiteral("alias")).value(), QString())
      << "per peer";

  mvtest_restart_core();
  EXPECT_EQ(readAll(b), written) << "read back from the files";

  EXPECT_EQ(file("2")["options"]["allow-remote-config-modification"].value_or(std::string()), "Y");
  EXPECT_EQ(file("_local")["options"]["theme"].value_or(std::string()), "dark");
  const toml::table own = file("_options");
  EXPECT_EQ(own["ui"]["peer-tab-index"].value_or(std::string()), "2");
  EXPECT_EQ(own["peer"]["123456789"]["alias"].value_or(std::string()), "Office");
  EXPECT_EQ(own["peer_ui"]["123456789"]["wm_RemoteDesktop"].value_or(std::string()), R"({"width":800})");
  EXPECT_EQ(own["user_default"]["view_style"].value_or(std::string()), "adaptive");
  EXPECT_EQ(own["kb_layout_type"].value_or(std::string()), "ISO");
}

TEST_F(OptionStoresTest, UnsetValuesReadEmptyAndAnEmptyWriteClears) {
  MarovaneImpl& w = window("main", DesktopType::main);
  EXPECT_EQ(w.getLocalUiOption(QStringLiteral("never-stored")).value(), QString());
  EXPECT_EQ(w.mainGetLocalOption(QStringLiteral("never-stored")).value(), QString());
  EXPECT_EQ(w.mainGetPeerUiOptionSync(QStringLiteral("nobody"), QStringLiteral("k")).value(), QString());

  await(w.setLocalUiOption(QStringLiteral("peer-sorting"), QStringLiteral("Remote ID")));
  await(w.mainSetPeerOption(kPeer, QStringLiteral("alias"), QStringLiteral("Office")));
  await(w.mainSetOption(QStringLiteral("approve-mode"), QStringLiteral("click")));
  await(w.setLocalUiOption(QStringLiteral("peer-sorting"), QString()));
  await(w.mainSetPeerOption(kPeer, QStringLiteral("alias"), QString()));
  await(w.mainSetOption(QStringLiteral("approve-mode"), QString()));
  mvtest_restart_core();
  EXPECT_EQ(w.getLocalUiOption(QStringLiteral("peer-sorting")).value(), QString());
  EXPECT_EQ(await(w.mainGetPeerOption(kPeer, QStringLiteral("alias"))), QString());
  EXPECT_EQ(await(w.mainGetOption(QStringLiteral("approve-mode"))), QString());
  EXPECT_FALSE(file("_options").contains("peer") && file("_options")["peer"].as_table()->contains("123456789"));
}

TEST_F(OptionStoresTest, AnUnreadableOptionFileIsKeptAsideNotLost) {
  const auto path = vqx::config::config_file_path("_options");
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path) << "ui = [broken";
  MarovaneImpl& w = window("main", DesktopType::main);
  EXPECT_EQ(w.getLocalUiOption(QStringLiteral("peer-tab-index")).value(), QString());
  await(w.setLocalUiOption(QStringLiteral("peer-tab-index"), QStringLiteral("1")));
  int keptAside = 0;
  for (const auto& entry : std::filesystem::directory_iterator(path.parent_path())) {
    keptAside += entry.path().filename().string().starts_with(path.filename().string() + ".rejected-") ? 1 : 0;
  }
  EXPECT_EQ(keptAside, 1);
  EXPECT_EQ(file("_options")["ui"]["peer-tab-index"].value_or(std::string()), "1");
}

TEST_F(OptionStoresTest, ATestProcessWithoutATemporaryHomeKeepsTheCoresFilesOutOfTheRealOne) {
  const char* marker = std::getenv("MAROVANE_TEST");
  const std::optional<std::string> savedMarker = marker ? std::optional<std::string>(marker) : std::nullopt;
  ::setenv("MAROVANE_TEST", "1", 1);
  ::setenv("HOME", "/proc/marovane-no-home", 1);  // never writable: an unguarded store fails
  mvtest_restart_core();
  MarovaneImpl& w = window("main", DesktopType::main);
  await(w.mainSetOption(QStringLiteral("approve-mode"), QStringLiteral("click")));
  mvtest_restart_core();
  EXPECT_EQ(await(w.mainGetOption(QStringLiteral("approve-mode"))), QStringLiteral("click"));
  const std::string coreHome = await(w.mainGetHomeDir()).toStdString();
  EXPECT_TRUE(coreHome.starts_with(std::filesystem::temp_directory_path().string())) << coreHome;
  if (savedMarker) {
    ::setenv("MAROVANE_TEST", savedMarker->c_str(), 1);
  } else {
    ::unsetenv("MAROVANE_TEST");
  }
}

}  // namespace
}  // namespace marovane::ui::testing
