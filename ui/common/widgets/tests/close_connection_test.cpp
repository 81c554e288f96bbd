// What "close the connection" does in each kind of window.

#include <gtest/gtest.h>

#include <stdexcept>

#include "common/widgets/close_connection.h"
#include "models/tab_controller/desktop_tab_controller.h"
#include "vqx_common/testing/log_capture.h"

namespace marovane::ui {
namespace {
using namespace Qt::StringLiterals;

class CloseConnectionTest : public ::testing::Test {
 protected:
  std::unique_ptr<DesktopTabController> window(DesktopTabType type, std::initializer_list<const char*> keys,
                                               int selected) {
    auto tabs = std::make_unique<DesktopTabController>(type);
    for (const char* key : keys) {
      TabInfo info;
      info.key = QString::fromLatin1(key);
      info.label = info.key;
      tabs->add(info);
    }
    tabs->jumpTo(selected, false);
    return tabs;
  }
  static QStringList keys(const DesktopTabController& tabs) {
    QStringList out;
    for (const auto& info : tabs.state().tabs) out << info.key;
    return out;
  }
};

TEST_F(CloseConnectionTest, SessionWindowsCloseThePeersTabOrTheSelectedOne) {
  for (DesktopTabType type : {DesktopTabType::remoteScreen, DesktopTabType::fileTransfer,
                              DesktopTabType::viewCamera, DesktopTabType::portForward}) {
    auto tabs = window(type, {"111", "222", "333"}, 1);
    closeConnection(tabs.get(), u"333"_s);
    EXPECT_EQ(keys(*tabs), (QStringList{u"111"_s, u"222"_s})) << toString(type).toStdString();
    const QString selected = tabs->state().tabs[tabs->state().selected].key;
    closeConnection(tabs.get());
    EXPECT_EQ(tabs->length(), 1) << toString(type).toStdString();
    EXPECT_FALSE(keys(*tabs).contains(selected)) << toString(type).toStdString();
  }
  // A terminal window without its close handler closes a tab like the others.
  auto terminal = window(DesktopTabType::terminal, {"111_1", "111_2"}, 0);
  closeConnection(terminal.get());
  EXPECT_EQ(keys(*terminal), QStringList{u"111_2"_s});
  // A window without tabs has nothing to close.
  closeConnection(static_cast<DesktopTabController*>(nullptr));
}

TEST_F(CloseConnectionTest, TerminalWindowClosesAsAWholeAndLogsAFailure) {
  vqx::config::testing::LogCapture log({"App::widgets"});
  auto terminal = window(DesktopTabType::terminal, {"111_1", "111_2"}, 1);
  int windowCloses = 0;
  terminal->onCloseWindow = [&] { ++windowCloses; };
  closeConnection(terminal.get(), u"111_1"_s);
  EXPECT_EQ(windowCloses, 1);
  EXPECT_EQ(terminal->length(), 2) << "the handler closes the window, not a tab";
  EXPECT_TRUE(log.problems().empty());

  terminal->onCloseWindow = [] { throw std::runtime_error("window is gone"); };
  closeConnection(terminal.get());
  EXPECT_EQ(terminal->length(), 2) << "a failed close leaves the tabs as they are";
  ASSERT_EQ(log.problems().size(), 1u);
  EXPECT_NE(log.problems()[0].find("[closeConnection] Failed to close terminal window: window is gone"),
            std::string::npos)
      << log.problems()[0];
}

}  // namespace
}  // namespace marovane::ui
