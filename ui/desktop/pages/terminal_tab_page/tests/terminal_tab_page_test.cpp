// The terminal window's tab page over the stand-in core, whose terminals are real shells: tab
// keys and labels, the terminal counter, the window's keys, restores 300 ms apart on the window's
// clock, which window claims a peer, and which closes also close the remote terminal
// ("terminal-persistent"), up to kept shells that come back in the next window.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QFile>
#include <QTemporaryDir>

#include "desktop/pages/terminal_connection_manager/terminal_connection_manager.h"
#include "desktop/pages/terminal_page/terminal_page.h"
#include "desktop/pages/terminal_tab_page/terminal_clipboard_notice.h"
#include "desktop/pages/terminal_tab_page/terminal_tab_page.h"
#include "desktop/screen/tests/tab_page_fixture.h"
#include "desktop/widgets/tabbar/desktop_tab.h"
#include "desktop/widgets/tabbar/tab_item.h"
#include "generated_bridge/marovane_impl.h"
#include "libmarovane_behaviour_controls.h"
#include "libmarovane_test_controls.h"
#include "models/session_model/ffi.h"
#include "models/terminal_model/terminal_model.h"
#include "testing/fake_terminal_clipboard.h"

namespace marovane::ui::testing {
namespace {

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;
using Json = nlohmann::ordered_json;

TEST(TerminalTabKeyTest, SplitsAtTheLastUnderscore) {
  struct Case {
    QString key;
    std::optional<QString> peer;
    int terminal;
  };
  const Case cases[] = {
      {u"123_2"_s, u"123"_s, 2},     {u"a_b_3"_s, u"a_b"_s, 3}, {u"_5"_s, std::nullopt, 0},
      {u"123"_s, std::nullopt, 0},   {u"123_x"_s, std::nullopt, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key.toStdString());
    const auto parsed = parseTerminalTabKey(c.key);
    ASSERT_EQ(parsed.has_value(), c.peer.has_value());
    if (!parsed) continue;
    EXPECT_EQ(parsed->peerId, *c.peer);
    EXPECT_EQ(parsed->terminalId, c.terminal);
    EXPECT_EQ(terminalTabKey(parsed->peerId, parsed->terminalId), c.key);
  }
}

TEST(TerminalWindowKeysTest, CommandAndOptionKeys) {
  using A = TerminalWindowKeyAction;
  struct Case {
    int key;
    bool command;
    bool option;
    bool shift;
    int tabs;
    int selected;
    A action;
    int index;
    bool handled;
  } cases[] = {
      {Qt::Key_T, true, false, false, 1, 0, A::newTerminal, 0, true},
      {Qt::Key_T, true, false, true, 1, 0, A::none, 0, false},
      {Qt::Key_W, true, false, false, 1, 0, A::none, 0, false},
      {Qt::Key_W, true, false, false, 2, 1, A::closeSelectedTab, 0, true},
      {Qt::Key_Left, false, true, false, 3, 0, A::none, 0, true},
      {Qt::Key_Left, false, true, false, 3, 2, A::previousTab, 0, true},
      {Qt::Key_Right, false, true, false, 3, 2, A::none, 0, true},
      {Qt::Key_Right, false, true, false, 3, 0, A::nextTab, 0, true},
      {Qt::Key_2, true, false, false, 3, 0, A::selectTab, 1, true},
      {Qt::Key_4, true, false, false, 3, 0, A::none, 0, false},
      {Qt::Key_T, false, false, false, 1, 0, A::none, 0, false},
  };
  for (const Case& c : cases) {
    const TerminalWindowKey key = terminalWindowKey(c.key, c.command, c.option, c.shift, c.tabs, c.selected);
    EXPECT_EQ(key.action, c.action) << c.key << " " << c.tabs;
    EXPECT_EQ(key.index, c.index) << c.key;
    EXPECT_EQ(key.handled, c.handled) << c.key;
  }
}

class TerminalTabPageTest : public TabPageTest {
 protected:
  void SetUp() override {
    TabPageTest::SetUp();
    // Calls of this window to itself reach its methods, as the window system delivers them.
    windows->setMethodHandler(kWindowId, [this](WindowMethodCall call) { return context->windowMethods().dispatch(std::move(call)); });
  }
  void TearDown() override {
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    TabPageTest::TearDown();
    qunsetenv("MAROVANE_STANDIN_CONFIG");
    mvtest_restart_core();
  }
  // The peer that the sessions of the following pages meet.
  void usePeer(const Json& peer) {
    const QString path = configDir.filePath(u"standin.json"_s);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(QByteArray::fromStdString(Json{{"peer", peer}}.dump()));
    file.close();
    qputenv("MAROVANE_STANDIN_CONFIG", path.toUtf8());
    mvtest_restart_core();
  }
  std::unique_ptr<TerminalTabPage> openWindow(const char* arguments) {
    auto page = std::make_unique<TerminalTabPage>(*context, json(arguments), hooks());
    page->resize(800, 500);
    page->show();
    QApplication::processEvents();
    return page;
  }
  TerminalModel* model(TerminalTabPage& page, const QString& key) {
    auto* terminal = qobject_cast<TerminalPage*>(page.controller().widget(key));
    return terminal != nullptr ? terminal->terminalModel().get() : nullptr;
  }
  // Waits for the peer's shell behind the tab to be open.
  bool waitOpened(TerminalTabPage& page, const QString& key) {
    return pumpUntil([&] {
      QApplication::processEvents();
      TerminalModel* m = model(page, key);
      return m != nullptr && m->isOpened();
    });
  }
  QString screen(TerminalTabPage& page, const QString& key) {
    TerminalModel* m = model(page, key);
    if (m == nullptr) return {};
    QStringList rows;
    for (int i = 0; i < m->terminal().lineCount(); ++i) rows.append(m->terminal().lineText(i));
    return rows.join(u'\n');
  }
  // Shows the tab (a terminal that was never laid out holds its output) and waits for a row that
  // ends in the text and is not the command that printed it.
  bool waitScreen(TerminalTabPage& page, const QString& key, const QString& text) {
    page.controller().jumpToByKey(key);
    return pumpUntil([&] {
      QApplication::processEvents();
      for (const QString& row : screen(page, key).split(u'\n')) {
        if (row.endsWith(text) && !row.contains(u"echo"_s)) return true;
      }
      return false;
    });
  }
  void type(TerminalTabPage& page, const QString& key, const QString& text) {
    for (QChar c : text) model(page, key)->terminal().textInput(QString(c));
  }
  static std::vector<Json> callsOf(const std::string& operation) {
    std::vector<Json> found;
    for (const Json& call : journal()) {
      if (call["op"] == operation) found.push_back(call["args"]);
    }
    return found;
  }
  std::vector<int> closedTerminals() {
    deliverReplies();
    std::vector<int> ids;
    for (const Json& call : journal()) {
      if (call["op"] == "session_close_terminal") ids.push_back(call["args"]["terminalId"].get<int>());
    }
    return ids;
  }
  void closeTabAndWait(TerminalTabPage& page, const QString& key) {
    auto closing = settle(page.closeTab(key));
    EXPECT_TRUE(pumpUntil([&] { return closing->done; }));
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    deliverReplies();
  }

  QTemporaryDir configDir;
};

TEST_F(TerminalTabPageTest, TheCounterGivesTheNextNumberUnlessOneIsGiven) {
  usePeer({{"flow", "none"}});
  auto page = openWindow(R"({"id":"123","terminalId":4})");
  EXPECT_TRUE(page->handleWindowKey(Qt::Key_T, Qt::MetaModifier));
  call("new_terminal", jsonText(R"({"id":"123","terminalId":9})"));
  EXPECT_EQ(page->tabKeys(), (QStringList{u"123_4"_s, u"123_1"_s, u"123_9"_s}));
  EXPECT_EQ(page->nextTerminalId(), 2) << "a given number moves no counter";
  EXPECT_EQ(page->controller().state().tabs.at(1).label, u"123 #1"_s);

  // A restored terminal does move it.
  call("restore_terminal_sessions", jsonText(R"({"peer_id":"123","persistent_sessions":[7]})"));
  EXPECT_EQ(page->nextTerminalId(), 8);
  page->addNewTerminalForCurrentPeer();
  EXPECT_TRUE(page->tabKeys().contains(u"123_8"_s));

  // Labels follow the peer's alias.
  QCoro::Task<void> alias = context->platformFFI().ffiBind().mainSetPeerOption(u"456"_s, u"alias"_s, u"Office"_s);
  auto stored = settle(std::move(alias));
  ASSERT_TRUE(pumpUntil([&] { return stored->done; }));
  call("new_terminal", jsonText(R"({"id":"456","terminalId":2})"));
  EXPECT_EQ(page->controller().state().tabs.back().label, u"Office #2"_s);
}

TEST_F(TerminalTabPageTest, RestoresComeOneEvery300MsIntoAWindowThatShowsThePeer) {
  usePeer({{"flow", "none"}});
  auto page = openWindow(R"({"id":"123"})");
  call("restore_terminal_sessions", jsonText(R"({"peer_id":"456","persistent_sessions":[1,2]})"));
  EXPECT_EQ(page->tabKeys(), QStringList{u"123_1"_s});  // no seed tab for 456

  call("restore_terminal_sessions", jsonText(R"({"peer_id":"123","persistent_sessions":[3,1,2]})"));
  EXPECT_EQ(page->tabKeys(), (QStringList{u"123_1"_s, u"123_2"_s}));
  clock.advance(299ms);
  EXPECT_EQ(page->controller().length(), 2);
  clock.advance(1ms);
  EXPECT_EQ(page->tabKeys(), (QStringList{u"123_1"_s, u"123_2"_s, u"123_3"_s}));

  // Without a peer the selected tab's peer is meant; a malformed message is dropped.
  call("restore_terminal_sessions", jsonText(R"({"persistent_sessions":[5]})"));
  EXPECT_TRUE(page->tabKeys().contains(u"123_5"_s));
  call("restore_terminal_sessions", jsonText("not json"));
  EXPECT_EQ(page->controller().length(), 4);
}

TEST_F(TerminalTabPageTest, TheWindowClaimsThePeerOfItsSelectedTab) {
  usePeer({{"flow", "none"}});
  auto page = openWindow(R"({"id":"12_3"})");
  EXPECT_EQ(call("active_session", jsonText("12_3")), QJsonValue(true));
  EXPECT_EQ(call("active_session", jsonText("12")), QJsonValue(false));
  call("new_terminal", jsonText(R"({"id":"456"})"));
  EXPECT_EQ(call("active_session", jsonText("12_3")), QJsonValue(false));
  EXPECT_TRUE(page->handleWindowKey(Qt::Key_1, Qt::MetaModifier));
  EXPECT_EQ(call("active_session", jsonText("12_3")), QJsonValue(true));
}

TEST_F(TerminalTabPageTest, OneTabClosesItsTerminalUnlessItIsThePeersLastAndKept) {
  for (bool persistent : {false, true}) {
    SCOPED_TRACE(persistent ? "kept" : "not kept");
    usePeer({{"toggles", {{"terminal-persistent", persistent}}}});
    auto page = openWindow(R"({"id":"123"})");
    page->addNewTerminalForCurrentPeer();
    ASSERT_TRUE(waitOpened(*page, u"123_1"_s));
    ASSERT_TRUE(waitOpened(*page, u"123_2"_s));
    closeTabAndWait(*page, u"123_1"_s);
    EXPECT_EQ(closedTerminals(), std::vector<int>{1}) << "another tab of the peer stays";
    EXPECT_FALSE(page->handleWindowKey(Qt::Key_W, Qt::MetaModifier)) << "Command+W leaves a lone tab to the window";
    closeTabAndWait(*page, u"123_2"_s);
    EXPECT_EQ(closedTerminals(), persistent ? std::vector<int>{1} : (std::vector<int>{1, 2}));
    page.reset();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    mvtest_reset();
  }
}

TEST_F(TerminalTabPageTest, KeptTerminalsComeBackInTheNextWindowWithTheirOutput) {
  usePeer({{"toggles", {{"terminal-persistent", true}}}});
  auto page = openWindow(R"({"id":"123","windowId":5})");
  page->addNewTerminalForCurrentPeer();
  ASSERT_TRUE(waitOpened(*page, u"123_1"_s));
  ASSERT_TRUE(waitOpened(*page, u"123_2"_s));
  type(*page, u"123_1"_s, u"echo MARK1\r"_s);
  type(*page, u"123_2"_s, u"echo MARK2; printf '\\033[6n'\r"_s);
  ASSERT_TRUE(waitScreen(*page, u"123_1"_s, u"MARK1"_s));
  ASSERT_TRUE(waitScreen(*page, u"123_2"_s, u"MARK2"_s));
  setConfirmOption("N");
  EXPECT_TRUE(closeWindow(*page));
  page.reset();
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  deliverReplies();
  EXPECT_TRUE(closedTerminals().empty()) << "closing the window keeps the peer's terminals";
  const std::size_t inputsBefore = callsOf("session_send_terminal_input").size();

  auto again = openWindow(R"({"id":"123","windowId":5})");
  ASSERT_TRUE(waitScreen(*again, u"123_1"_s, u"MARK1"_s)) << "replayed";
  ASSERT_TRUE(pumpUntil([&] {
    QApplication::processEvents();
    return again->tabKeys().contains(u"123_2"_s);
  })) << "the kept terminal 2 comes back from persistent_sessions";
  ASSERT_TRUE(waitScreen(*again, u"123_2"_s, u"MARK2"_s));
  deliverReplies();
  EXPECT_EQ(callsOf("session_send_terminal_input").size(), inputsBefore) << "a replayed query gets no reply";
}

TEST_F(TerminalTabPageTest, TheWindowCloseButtonAsksOnlyForSeveralTabsWhenConfirmationIsOn) {
  usePeer({{"flow", "none"}});
  auto page = openWindow(R"({"id":"123"})");
  page->addNewTerminalForCurrentPeer();
  page->addNewTerminalForCurrentPeer();
  confirmAnswer = false;
  EXPECT_FALSE(closeWindow(*page));
  EXPECT_EQ(confirmAsked, 1);
  EXPECT_EQ(page->controller().length(), 3);
  setConfirmOption("N");
  EXPECT_TRUE(closeWindow(*page));
  EXPECT_EQ(confirmAsked, 1);
  EXPECT_EQ(page->controller().length(), 0);
  EXPECT_TRUE(page->isClosingAll());

  // The window is reused for a later terminal: its closes follow the rules again.
  call("new_terminal", jsonText(R"({"id":"123"})"));
  EXPECT_FALSE(page->isClosingAll());
}

TEST_F(TerminalTabPageTest, TheTabMenuOffersANewTabAndKeepingTerminals) {
  usePeer({{"flow", "none"}});
  auto page = openWindow(R"({"id":"123"})");
  EXPECT_EQ(page->showTabMenu(u"x"_s, QPoint(10, 10)), nullptr);
  QWidget* menu = page->showTabMenu(u"123_1"_s, page->mapToGlobal(QPoint(40, 10)));
  ASSERT_NE(menu, nullptr);
  QApplication::processEvents();
  QStringList texts;
  for (auto* label : menu->findChildren<QLabel*>()) texts.append(label->text());
  EXPECT_TRUE(texts.contains(u"New tab"_s));
  EXPECT_TRUE(texts.contains(u"Keep terminal sessions on disconnect"_s));
}

// A secondary press on a tab opens the terminal menu only on this window's own tabs: the tabs of
// other windows (a remote window's, keyed by the peer alone) keep their own menus.
TEST_F(TerminalTabPageTest, ASecondaryPressOpensTheMenuOfItsOwnTabsOnly) {
  usePeer({{"flow", "none"}});
  auto page = openWindow(R"({"id":"123"})");
  auto menuShown = [] {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
      if (!widget->isVisible()) continue;
      for (auto* label : widget->findChildren<QLabel*>()) {
        if (label->text() == u"New tab"_s) return true;
      }
    }
    return false;
  };
  auto secondaryPress = [](QWidget& target) {
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), target.mapToGlobal(QPointF(5, 5)), Qt::RightButton,
                      Qt::RightButton, Qt::NoModifier);
    QApplication::sendEvent(&target, &press);
    QApplication::processEvents();
  };

  QWidget otherWindow;
  auto* foreign = new TabItem(context->theme(), u"123"_s, true, &otherWindow);
  int foreignMenus = 0;
  foreign->onSecondaryPress = [&](QPoint) { ++foreignMenus; };
  otherWindow.show();
  secondaryPress(*foreign);
  EXPECT_EQ(foreignMenus, 1);
  EXPECT_FALSE(menuShown());

  ASSERT_FALSE(page->tab().tabItems().isEmpty());
  secondaryPress(*page->tab().tabItems().front());
  EXPECT_TRUE(menuShown());
}

// The clipboard notice of a window: writes a program makes wait for the user's first decision,
// which is stored; a refused clipboard offers a copy by hand; the notice goes with its tab.
class TerminalClipboardNoticeTest : public TerminalTabPageTest {
 protected:
  void SetUp() override {
    TerminalTabPageTest::SetUp();
    usePeer({{"flow", "none"}});
    auto fake = std::make_unique<FakeTerminalClipboard>();
    clipboard = fake.get();
    context->services().own<TerminalClipboard>(std::move(fake));
  }
  // The program in the tab's terminal asks to put the text on the clipboard (OSC 52).
  void programWrites(TerminalTabPage& page, const QString& key, const QByteArray& text) {
    const QString osc = QChar(char16_t(0x1b)) + u"]52;c;"_s + QString::fromLatin1(text.toBase64()) + QChar(char16_t(7));
    model(page, key)->terminal().write(osc);
    deliverReplies();
  }
  QString option() {
    return context->platformFFI().ffiBind().mainGetLocalOption(u"allow-terminal-clipboard-write"_s).value();
  }
  void setOption(const QString& value) {
    auto stored = settle(context->platformFFI().ffiBind().mainSetLocalOption(u"allow-terminal-clipboard-write"_s, value));
    ASSERT_TRUE(pumpUntil([&] { return stored->done; }));
  }
  void press(QPushButton* button) {
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->isEnabled());
    button->click();
    pumpUntil([&] { return false; }, std::chrono::milliseconds(50));
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  FakeTerminalClipboard* clipboard = nullptr;
};

TEST_F(TerminalClipboardNoticeTest, TheFirstWriteAsksAndTheAnswerIsKept) {
  auto page = openWindow(R"({"id":"123"})");
  TerminalClipboardNotices& notices = page->clipboardNotices();
  programWrites(*page, u"123_1"_s, "first");
  programWrites(*page, u"123_1"_s, "second");
  ASSERT_NE(notices.banner(), nullptr);
  EXPECT_EQ(notices.banner()->negativeButton()->text(), u"Decline"_s);
  EXPECT_EQ(notices.banner()->positiveButton()->text(), u"Enable"_s);
  EXPECT_TRUE(clipboard->stored.isEmpty());
  press(notices.banner()->positiveButton());
  EXPECT_EQ(clipboard->stored, u"second"_s) << "the newest write";
  EXPECT_EQ(option(), u"Y"_s);
  EXPECT_EQ(notices.banner(), nullptr);
  programWrites(*page, u"123_1"_s, "third");
  EXPECT_EQ(clipboard->stored, u"third"_s) << "allowed from now on";

  setOption(QString());
  programWrites(*page, u"123_1"_s, "fourth");
  ASSERT_NE(notices.banner(), nullptr);
  press(notices.banner()->negativeButton());
  EXPECT_EQ(option(), u"N"_s);
  EXPECT_EQ(notices.banner(), nullptr);
  programWrites(*page, u"123_1"_s, "fifth");
  EXPECT_EQ(notices.banner(), nullptr);
  EXPECT_EQ(clipboard->stored, u"third"_s);
}

TEST_F(TerminalClipboardNoticeTest, ARefusedClipboardOffersACopyByHandAndTheTabTakesItsNoticeAlong) {
  setOption(u"Y"_s);
  auto page = openWindow(R"({"id":"123"})");
  page->addNewTerminalForCurrentPeer();
  TerminalClipboardNotices& notices = page->clipboardNotices();
  clipboard->refuses = true;
  programWrites(*page, u"123_1"_s, "hand");
  ASSERT_NE(notices.banner(), nullptr);
  EXPECT_EQ(notices.banner()->negativeButton()->text(), u"Dismiss"_s);
  EXPECT_EQ(notices.banner()->positiveButton()->text(), u"Copy to clipboard"_s);
  press(notices.banner()->positiveButton());
  EXPECT_NE(notices.banner(), nullptr) << "a failed copy leaves the notice";
  clipboard->refuses = false;
  press(notices.banner()->positiveButton());
  EXPECT_EQ(clipboard->stored, u"hand"_s);
  EXPECT_EQ(notices.banner(), nullptr);

  clipboard->refuses = true;
  programWrites(*page, u"123_1"_s, "again");
  ASSERT_NE(notices.banner(), nullptr);
  auto closing = settle(page->closeTab(u"123_1"_s));
  ASSERT_TRUE(pumpUntil([&] { return closing->done; }));
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(notices.banner(), nullptr);
}

}  // namespace
}  // namespace marovane::ui::testing
