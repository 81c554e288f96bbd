// The session windows' tab pages: which window methods each kind answers, what those answers
// are, and what the window's close button and the loss of the last tab do.

#include <gtest/gtest.h>

#include <QLabel>
#include <QUuid>

#include "desktop/pages/port_forward_tab_page/port_forward_tab_page.h"
#include "libmarovane_test_controls.h"
#include "models/session_model/ffi.h"
#include "desktop/pages/remote_tab_page/connection_tab_page.h"
#include "desktop/pages/view_camera_tab_page/view_camera_tab_page.h"
#include "desktop/pages/remote_page/remote_page.h"
#include "desktop/pages/terminal_tab_page/terminal_tab_page.h"
#include "desktop/screen/window_screens.h"
#include "models/tab_controller/desktop_tab_controller.h"
#include "models/state_global/state_global.h"
#include "tab_page_fixture.h"
#include "window_methods/window_methods.h"

namespace marovane::ui::testing {
namespace {

using namespace Qt::Literals::StringLiterals;

const QStringList kAllMethods{
    u"new_remote_desktop"_s,  u"new_view_camera"_s,         u"new_file_transfer"_s,     u"new_port_forward"_s,
    u"new_terminal"_s,        u"restore_terminal_sessions"_s, u"active_session"_s,      u"active_display_session"_s,
    u"get_remote_list"_s,     u"get_session_id_list"_s,     u"get_cached_session_data"_s, u"remote_window_coords"_s,
    u"set_fullscreen"_s,      u"disable_grab_keyboard"_s,   u"onDestroy"_s,             u"rebuild"_s};

QStringList remoteMethods(const char* newSession) {
  return {QString::fromUtf8(newSession),          u"active_session"_s,          u"active_display_session"_s, u"get_remote_list"_s,
          u"get_session_id_list"_s, u"get_cached_session_data"_s, u"remote_window_coords"_s,   u"set_fullscreen"_s,
          u"disable_grab_keyboard"_s, u"onDestroy"_s,            u"rebuild"_s};
}

TEST_F(TabPageTest, EachKindAnswersExactlyItsMethods) {
  struct Case {
    WindowType kind;
    const char* objectName;
    DesktopTabType tabType;
    QStringList methods;
  };
  const Case cases[] = {
      {WindowType::RemoteDesktop, "ConnectionTabPage", DesktopTabType::remoteScreen,
       remoteMethods("new_remote_desktop")},
      {WindowType::ViewCamera, "ViewCameraTabPage", DesktopTabType::viewCamera, remoteMethods("new_view_camera")},
      {WindowType::FileTransfer, "FileManagerTabPage", DesktopTabType::fileTransfer,
       {u"new_file_transfer"_s, u"onDestroy"_s, u"rebuild"_s}},
      {WindowType::PortForward, "PortForwardTabPage", DesktopTabType::portForward,
       {u"new_port_forward"_s, u"onDestroy"_s, u"rebuild"_s}},
      {WindowType::Terminal, "TerminalTabPage", DesktopTabType::terminal,
       {u"new_terminal"_s, u"restore_terminal_sessions"_s, u"active_session"_s, u"onDestroy"_s, u"rebuild"_s}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.objectName);
    {
      std::unique_ptr<SessionTabPage> page(
          makeSessionTabPage(*context, c.kind, json(R"({"id":"123","windowId":5})"), hooks()));
      ASSERT_NE(page, nullptr);
      EXPECT_EQ(page->objectName(), QString::fromUtf8(c.objectName));
      EXPECT_EQ(page->controller().tabType(), c.tabType);
      EXPECT_EQ(context->services().find<DesktopTabController>(), &page->controller());
      EXPECT_EQ(page->controller().length(), 1);
      for (const QString& method : kAllMethods) {
        EXPECT_EQ(context->windowMethods().handles(method), c.methods.contains(method)) << method.toStdString();
      }
      reloads = 0;
      call(QStringLiteral("rebuild"));
      EXPECT_EQ(reloads, 1);
    }
    // A page that goes takes its methods and its controller registration with it.
    for (const QString& method : kAllMethods) EXPECT_FALSE(context->windowMethods().handles(method));
    EXPECT_EQ(context->services().find<DesktopTabController>(), nullptr);
  }
  EXPECT_EQ(makeSessionTabPage(*context, WindowType::Main, {}, hooks()), nullptr);
}

TEST_F(TabPageTest, EachKindAnswersTheMethodsTheTableGivesIt) {
  for (WindowType kind : {WindowType::RemoteDesktop, WindowType::ViewCamera, WindowType::FileTransfer,
                          WindowType::PortForward, WindowType::Terminal}) {
    SCOPED_TRACE(windowTypeName(kind).toStdString());
    std::unique_ptr<SessionTabPage> page(makeSessionTabPage(*context, kind, json(R"({"id":"123"})"), hooks()));
    const std::vector<QString> methods = window_methods::methodsAnsweredBy(kind);
    EXPECT_FALSE(methods.empty());
    for (const QString& method : methods) EXPECT_TRUE(context->windowMethods().handles(method)) << method.toStdString();
  }
}

TEST_F(TabPageTest, ScreenHostsTheTabPageWithTheWindowArguments) {
  std::unique_ptr<DesktopScreen> screen(makeDesktopScreen(
      *context, WindowType::RemoteDesktop,
      json(R"({"type":1,"id":"123","password":"s3cret","connToken":"t0ken","windowId":5})"), hooks()));
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(screen->objectName(), QStringLiteral("DesktopRemoteScreen"));
  auto* page = qobject_cast<ConnectionTabPage*>(screen->tabPage());
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->windowArguments().value(u"windowId"_s).toInt(), 5);
  auto* session = qobject_cast<RemotePage*>(page->controller().widget(u"123"_s));
  ASSERT_NE(session, nullptr);
  EXPECT_EQ(session->objectName(), QStringLiteral("RemotePage"));
  EXPECT_EQ(session->windowArguments().value(u"id"_s).toString(), QStringLiteral("123"));
  EXPECT_EQ(page->controller().state().tabs.at(0).label, QStringLiteral("123"));
}

TEST_F(TabPageTest, RemoteWindowAnswersForItsSessions) {
  for (bool camera : {false, true}) {
    SCOPED_TRACE(camera ? "camera" : "remote");
    raised.clear();
    std::unique_ptr<SessionTabPage> page(makeSessionTabPage(
        *context, camera ? WindowType::ViewCamera : WindowType::RemoteDesktop, json(R"({"id":"123"})"), hooks()));
    const QString newSession = camera ? QStringLiteral("new_view_camera") : QStringLiteral("new_remote_desktop");

    EXPECT_TRUE(call(newSession, jsonText(R"({"type":1,"id":"456","password":null,"forceRelay":false})")).isNull());
    EXPECT_EQ(raised, std::vector<int>{kWindowId});  // a reused hidden window shows itself
    EXPECT_EQ(call("get_remote_list").toString(), QStringLiteral("123,456"));
    EXPECT_EQ(page->controller().state().selected, 1);

    // The same peer again only selects its tab.
    call(newSession, jsonText(R"({"id":"123"})"));
    EXPECT_EQ(page->controller().length(), 2);
    EXPECT_EQ(page->controller().state().selected, 0);

    raised.clear();
    EXPECT_EQ(call("active_session", jsonText("456")), QJsonValue(true));
    EXPECT_EQ(page->controller().state().selected, 1);
    EXPECT_EQ(raised, std::vector<int>{kWindowId});
    EXPECT_EQ(call("active_session", jsonText("999")), QJsonValue(false));
    EXPECT_EQ(page->controller().state().selected, 1);
    EXPECT_EQ(raised.size(), 1u);

    const QStringList pairs = call("get_session_id_list").toString().split(u';');
    ASSERT_EQ(pairs.size(), 2);
    for (int i = 0; i < 2; ++i) {
      const QStringList pair = pairs[i].split(u',');
      ASSERT_EQ(pair.size(), 2);
      EXPECT_EQ(pair[0], page->tabKeys()[i]);
      EXPECT_FALSE(QUuid::fromString(pair[1]).isNull());
      EXPECT_EQ(pair[1], pair[1].toLower());
    }
    EXPECT_TRUE(call("get_cached_session_data", jsonText(R"({"id":"999","close":true})")).isNull());
    EXPECT_TRUE(call("get_cached_session_data", jsonText(R"({"id":"123","close":false})")).isString());
    EXPECT_EQ(page->controller().length(), 2);
    // Handed over for good: the tab goes, its session lives on in the other window.
    EXPECT_TRUE(call("get_cached_session_data", jsonText(R"({"id":"123","close":true})")).isString());
    EXPECT_EQ(page->tabKeys(), QStringList{u"456"_s});
    EXPECT_TRUE(call(newSession, jsonText(R"({"type":1,"id":"123","password":null,"forceRelay":false})")).isNull());
    // The selected tab's session tells where this window shows its peer, once it knows the displays
    // and has shown the peer's first frame.
    const DesktopTabState& tabs = page->controller().state();
    auto* selectedPage = dynamic_cast<SessionPage*>(tabs.tabs.at(tabs.selected).page.data());
    ASSERT_NE(selectedPage, nullptr);
    PageSession* selected = &selectedPage->pageSession();
    ASSERT_TRUE(pumpUntil([&] {
      return selected->ffi()->ffiModel().pi().displaysRect().has_value() && selected->ffi()->imageModel().image().has_value();
    }));
    const auto coords = RemoteWindowCoords::fromJson(call("remote_window_coords", jsonText("")));
    ASSERT_TRUE(coords);
    EXPECT_EQ(coords->windowRect, window->frame);
    // The peer shows a camera session its one 640 x 480 camera instead of its screen.
    EXPECT_EQ(coords->remoteRect, camera ? QRectF(0, 0, 640, 480) : QRectF(0, 0, 1280, 720));
    const CanvasModel& canvas = selected->ffi()->canvasModel();
    EXPECT_EQ(coords->canvas.scale, canvas.scale());
    // The cursor was put at the peer point under the view's top-left corner first.
    EXPECT_DOUBLE_EQ(coords->cursor.offsetX, -canvas.x() / canvas.scale() + selected->ffi()->cursorModel().displayOriginX());
    EXPECT_EQ(selected->ffi()->cursorModel().x(), coords->cursor.offsetX);
    window->visible = false;
    EXPECT_TRUE(call("remote_window_coords", jsonText("")).isNull()) << "a hidden window has no frame to tell";
    window->visible = true;
    EXPECT_TRUE(call("disable_grab_keyboard").isNull());
    EXPECT_THROW(call(newSession, jsonText(R"({"id":7})")), std::invalid_argument);
    EXPECT_THROW(call(newSession, jsonText("not json")), std::invalid_argument);

    EXPECT_TRUE(call("onDestroy").isNull());
    EXPECT_EQ(page->controller().length(), 0);
    EXPECT_EQ(call("get_remote_list").toString(), QString());
  }
}

TEST_F(TabPageTest, SetFullscreenFollowsTheArgument) {
  ConnectionTabPage page(*context, json(R"({"id":"123"})"), hooks());
  call("set_fullscreen", jsonText("true"));
  EXPECT_TRUE(context->stateGlobal().isFullscreen());
  call("set_fullscreen", jsonText("TRUE"));
  EXPECT_FALSE(context->stateGlobal().isFullscreen());
}

TEST_F(TabPageTest, DisplaySessionsAreFoundByPeerAndDisplay) {
  ConnectionTabPage page(*context, json(R"({"id":"123","tab_window_id":2,"display":1,"displays":[1]})"), hooks());
  call("new_remote_desktop", jsonText(R"({"id":"456"})"));
  raised.clear();
  EXPECT_EQ(call("active_display_session", jsonText(R"({"id":"123","display":0})")), QJsonValue(false));
  EXPECT_EQ(call("active_display_session", jsonText(R"({"id":"456","display":1})")), QJsonValue(false));
  EXPECT_TRUE(raised.empty());
  EXPECT_EQ(call("active_display_session", jsonText(R"({"id":"123","display":1})")), QJsonValue(true));
  EXPECT_EQ(page.controller().state().selected, 0);
  EXPECT_EQ(raised, std::vector<int>{kWindowId});
  EXPECT_THROW(call("active_display_session", jsonText(R"({"id":"123"})")), std::invalid_argument);
}

TEST_F(TabPageTest, MovedTabKeepsItsSession) {
  ConnectionTabPage page(*context, json(R"({"id":"123"})"), hooks());
  const QString moved = QStringLiteral("9F1C2B3A-4D5E-4F60-8172-93A4B5C6D7E8");
  call("new_remote_desktop",
       QJsonValue(QStringLiteral(R"({"type":1,"id":"789","tab_window_id":2,"session_id":"%1"})").arg(moved)));
  auto* session = qobject_cast<RemotePage*>(page.controller().widget(u"789"_s));
  ASSERT_NE(session, nullptr);
  EXPECT_EQ(session->sessionIdText(), moved.toLower());
  EXPECT_EQ(session->windowArguments().value(u"tab_window_id"_s).toInt(), 2);
  EXPECT_TRUE(call("get_session_id_list").toString().endsWith(QStringLiteral("789,") + moved.toLower()));

  EXPECT_THROW(call("new_remote_desktop", jsonText(R"({"id":"777","tab_window_id":2,"session_id":"nope"})")),
               std::invalid_argument);
  EXPECT_EQ(page.tabKeys(), (QStringList{u"123"_s, u"789"_s}));
}

TEST_F(TabPageTest, FileTransferAndPortForwardComeForwardWithEachSession) {
  for (WindowType kind : {WindowType::FileTransfer, WindowType::PortForward}) {
    SCOPED_TRACE(windowTypeName(kind).toStdString());
    raised.clear();
    std::unique_ptr<SessionTabPage> page(makeSessionTabPage(*context, kind, json(R"({"id":"123"})"), hooks()));
    const QString method =
        kind == WindowType::FileTransfer ? QStringLiteral("new_file_transfer") : QStringLiteral("new_port_forward");
    call(method, jsonText(R"({"id":"456","isRDP":true})"));
    QWidget* first = page->controller().widget(u"456"_s);
    call(method, jsonText(R"({"id":"456"})"));
    EXPECT_EQ(page->tabKeys(), (QStringList{u"123"_s, u"456"_s}));
    EXPECT_EQ(raised, (std::vector<int>{kWindowId, kWindowId}));
    EXPECT_EQ(page->controller().widget(u"456"_s), first);  // the first request's page stays
  }
}

TEST_F(TabPageTest, CloseButtonAsksOnlyForSeveralTabsWithTheOptionOn) {
  struct Case {
    const char* name;
    int tabs;
    const char* option;
    bool answer;
    int asked;
    bool closes;
  };
  const Case cases[] = {
      {"two tabs, option on, confirmed", 2, "", true, 1, true},
      {"two tabs, option on, cancelled", 2, "Y", false, 1, false},
      {"two tabs, option off", 2, "N", false, 0, true},
      {"one tab, option on", 1, "", false, 0, true},
  };
  // The port-forward window asks nothing (its own tests).
  for (WindowType kind : {WindowType::RemoteDesktop, WindowType::ViewCamera, WindowType::FileTransfer,
                          WindowType::Terminal}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(windowTypeName(kind).toStdString() + ": " + c.name);
      setConfirmOption(c.option);
      confirmAsked = 0;
      confirmAnswer = c.answer;
      std::unique_ptr<SessionTabPage> page(makeSessionTabPage(*context, kind, json(R"({"id":"123"})"), hooks()));
      if (c.tabs == 2) {
        TabInfo second;
        second.key = QStringLiteral("456_1");
        second.page = new QWidget;
        page->controller().add(std::move(second));
      }
      const int hiddenBefore = window->hideCount;
      EXPECT_EQ(closeWindow(*page), c.closes);
      EXPECT_EQ(confirmAsked, c.asked);
      EXPECT_EQ(page->controller().length(), c.closes ? 0 : c.tabs);
      // Dropping the tabs for a close leaves hiding to the window's close handling.
      EXPECT_EQ(window->hideCount, hiddenBefore);
    }
  }
}

TEST_F(TabPageTest, TheWindowCloseButtonGoesThroughThePage) {
  setConfirmOption("Y");
  ConnectionTabPage page(*context, json(R"({"id":"123"})"), hooks());
  call("new_remote_desktop", jsonText(R"({"id":"456"})"));
  windows->calls.clear();

  confirmAnswer = false;
  windows->raise(kWindowId, WindowEvent::close);
  ASSERT_TRUE(pumpUntil([&] { return confirmAsked == 1; }));
  EXPECT_EQ(page.controller().length(), 2);
  EXPECT_EQ(window->hideCount, 0);

  confirmAnswer = true;
  windows->raise(kWindowId, WindowEvent::close);
  ASSERT_TRUE(pumpUntil([&] { return window->hideCount == 1 && !windows->calls.empty(); }));
  EXPECT_EQ(confirmAsked, 2);
  EXPECT_EQ(page.controller().length(), 0);
  EXPECT_EQ(windows->calls.back().method, u"hide"_s);
}

TEST_F(TabPageTest, LosingTheLastTabHidesTheWindowForReuse) {
  ConnectionTabPage page(*context, json(R"({"id":"123","windowId":5})"), hooks());
  call("new_remote_desktop", jsonText(R"({"id":"456"})"));
  page.controller().closeBy(QStringLiteral("123"));
  EXPECT_EQ(window->hideCount, 0);
  page.controller().closeBy(QStringLiteral("456"));
  // The page asks the window to close; the shell takes that to the close button's path, which
  // hides the window.
  EXPECT_EQ(window->closeCount, 1);
  windows->raise(kWindowId, WindowEvent::close);
  ASSERT_TRUE(pumpUntil([&] { return window->hideCount == 1; }));
  clock.advance(std::chrono::milliseconds(100));
  EXPECT_EQ(window->closeCount, 1);
  ASSERT_TRUE(pumpUntil([&] { return !windows->calls.empty(); }));
  ASSERT_EQ(windows->calls.size(), 1u);
  EXPECT_EQ(windows->calls[0].from, kWindowId);
  EXPECT_EQ(windows->calls[0].target, 0);
  EXPECT_EQ(windows->calls[0].method, QStringLiteral("hide"));
  EXPECT_EQ(windows->calls[0].arguments.toObject().value(u"id"_s).toInt(), kWindowId);

  // The hidden window takes the next session and shows itself again.
  raised.clear();
  call("new_remote_desktop", jsonText(R"({"id":"789"})"));
  EXPECT_EQ(page.tabKeys(), QStringList{u"789"_s});
  EXPECT_EQ(raised, std::vector<int>{kWindowId});
}

TEST_F(TabPageTest, AWindowThatIsGoneIsOnlyLogged) {
  context->setCurrentWindowId(42);  // no such window in the fake system
  PortForwardTabPage page(*context, json(R"({"id":"123"})"), hooks());
  page.controller().closeBy(QStringLiteral("123"));
  EXPECT_EQ(page.controller().length(), 0);
  EXPECT_TRUE(windows->calls.empty());
}

}  // namespace
}  // namespace marovane::ui::testing
