// connect: the ID normalised by the core, relay forced by a changed ID, the session kind chosen
// in the main window, and the request forwarded to the main window from a sub-window.

#include <gtest/gtest.h>

#include <QApplication>
#include <QJsonObject>
#include <QLineEdit>
#include <QWidget>

#include "common/url_links/connect_request.h"
#include "common/url_links/url_link_env.h"
#include "utils/multi_window_manager/marovane_multi_window_manager.h"
#include "window_links_fixture.h"

namespace marovane::ui::testing {
namespace {

using namespace Qt::StringLiterals;

using ConnectTest = WindowLinksTest;

TEST_F(ConnectTest, MainWindowNormalisesTheIdThroughTheCoreAndOpensTheSession) {
  QStringList shownIds;
  UrlLinkEnv& env = urlLinkEnv(*context);
  env.idTextController = [&](const QString& id) { shownIds << u"id:"_s + id; };
  env.textController = [&](const QString& id) { shownIds << u"text:"_s + id; };

  queueAnswer("main_handle_relay_id", "123456789");
  ConnectOptions options;
  options.password = u"pw"_s;
  run(connect(*context, nullptr, u"1234 56789"_s, options));
  EXPECT_EQ(calls("main_handle_relay_id"), (std::vector<nlohmann::ordered_json>{{{"id", "123456789"}}}));
  // The fields show the ID in its display form, whatever blanks it was typed with.
  EXPECT_EQ(shownIds, QStringList({u"id:123 456 789"_s, u"text:123 456 789"_s}));
  ASSERT_EQ(sessions.size(), 1u);
  EXPECT_EQ(sessions[0].arguments, uR"({"type":1,"id":"123456789","password":"pw","forceRelay":false})"_s);

  // The core strips a relay marker: the changed ID goes through the relay.
  queueAnswer("main_handle_relay_id", "987654321");
  run(connect(*context, nullptr, u"987654321/r"_s));
  ASSERT_EQ(sessions.size(), 2u);
  EXPECT_EQ(sessions[1].how, u"new_remote_desktop"_s);  // the remote window is there now: it gets a tab
  EXPECT_EQ(sessions[1].arguments, uR"({"type":1,"id":"987654321","password":null,"forceRelay":true})"_s);
}

TEST_F(ConnectTest, FirstSetFlagChoosesTheSessionKind) {
  struct Case {
    ConnectOptions options;
    QString sent;
  };
  auto flags = [](bool ft, bool cam, bool tcp, bool rdp, bool term) {
    ConnectOptions o;
    o.isFileTransfer = ft;
    o.isViewCamera = cam;
    o.isTcpTunneling = tcp;
    o.isRDP = rdp;
    o.isTerminal = term;
    o.password = u"pw"_s;
    o.isSharedPassword = true;
    o.connToken = u"tok"_s;
    o.loginMethod = u"request-approval"_s;
    return o;
  };
  const QString shared = uR"("isSharedPassword":true,"connToken":"tok","loginMethod":"request-approval"})"_s;
  const std::vector<Case> cases = {
      {flags(true, true, true, true, true), uR"({"type":2,"id":"42","password":"pw","forceRelay":true,)"_s + shared},
      {flags(false, true, true, false, true), uR"({"type":3,"id":"42","password":"pw","forceRelay":true,)"_s + shared},
      {flags(false, false, true, false, true),
       uR"({"type":4,"id":"42","password":"pw","forceRelay":true,"isRDP":false,)"_s + shared},
      {flags(false, false, false, true, true),
       uR"({"type":4,"id":"42","password":"pw","forceRelay":true,"isRDP":true,)"_s + shared},
      {flags(false, false, false, false, true), uR"({"type":5,"id":"42","password":"pw","forceRelay":true,)"_s + shared},
      // The remote desktop takes no connection token.
      {flags(false, false, false, false, false),
       uR"({"type":1,"id":"42","password":"pw","forceRelay":true,"isSharedPassword":true,"loginMethod":"request-approval"})"_s},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sent.toStdString());
    sessions.clear();
    for (WindowType kind : {WindowType::RemoteDesktop, WindowType::FileTransfer, WindowType::ViewCamera,
                            WindowType::PortForward, WindowType::Terminal}) {
      context->multiWindowManager().clearWindowType(kind);
    }
    run(connectMainDesktop(*context, connectRequest(u"42"_s, true, c.options)));
    EXPECT_EQ(sentArguments(), std::vector<QString>{c.sent});
  }
}

TEST_F(ConnectTest, SubWindowAsksTheMainWindowAndLeavesTheIdFieldAlone) {
  context->setCurrentDesktopType(DesktopType::remote);
  bool fieldTouched = false;
  urlLinkEnv(*context).idTextController = [&](const QString&) { fieldTouched = true; };
  queueAnswer("main_handle_relay_id", "555000111");
  ConnectOptions options;
  options.isTerminal = true;
  options.password = u"pw"_s;
  options.connToken = u"tok"_s;
  run(connect(*context, nullptr, u"555 000 111"_s, options));
  EXPECT_FALSE(fieldTouched);
  EXPECT_TRUE(sessions.empty());
  ASSERT_EQ(windows->calls.size(), 1u);
  EXPECT_EQ(windows->calls[0].target, 0);
  EXPECT_EQ(windows->calls[0].method, u"connect"_s);
  const QJsonValue sent = windows->calls[0].arguments;
  EXPECT_EQ(sent, (QJsonObject{{u"id"_s, u"555000111"_s},
                               {u"isFileTransfer"_s, false},
                               {u"isViewCamera"_s, false},
                               {u"isTerminal"_s, true},
                               {u"isTcpTunneling"_s, false},
                               {u"isRDP"_s, false},
                               {u"password"_s, u"pw"_s},
                               {u"isSharedPassword"_s, QJsonValue()},
                               {u"forceRelay"_s, false},
                               {u"connToken"_s, u"tok"_s},
                               {u"loginMethod"_s, u""_s}}));
  // What the main window reads back is what was sent.
  const ConnectRequest back = window_methods::Connect::decode(sent);
  EXPECT_EQ(window_methods::Connect::encode(back), sent);
  EXPECT_THROW(window_methods::Connect::decode(QJsonObject{{u"password"_s, u"pw"_s}}), WindowMethodArgumentError);
  EXPECT_THROW(window_methods::Connect::decode(u"123"_s), WindowMethodArgumentError);
}

TEST_F(ConnectTest, EmptyIdDoesNothing) {
  run(connect(*context, nullptr, QString()));
  EXPECT_TRUE(sessions.empty());
  EXPECT_TRUE(windows->calls.empty());
  EXPECT_TRUE(calls("main_handle_relay_id").empty());
}

TEST_F(ConnectTest, TakesTheFocusOffTheCallingView) {
  QWidget window;
  auto* field = new QLineEdit(&window);
  window.show();
  QApplication::setActiveWindow(&window);
  field->setFocus();
  ASSERT_TRUE(field->hasFocus());
  queueAnswer("main_handle_relay_id", "1234");
  run(connect(*context, field, u"1234"_s));
  EXPECT_FALSE(field->hasFocus());
}

}  // namespace
}  // namespace marovane::ui::testing
