// connect: the ID normalised by the core, relay forced by a changed ID, the session kind chosen
// in the main window, and the request forwarded to the main window from a sub-window.

#include <gtest/gtest.h>

#include <QApplication>
#include <QJsonObject>
#include <QLineEdit>
#include <QWidget>

#include "common/url_links/connect_request.h"
#include "common/url_links/url_link_env.h"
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
  run(connect(*context, nullptr, u"123 456 789"_s, options));
  EXPECT_EQ(calls("main_handle_relay_id"), (std::vector<nlohmann::ordered_json>{{{"id", "123456789"}}}));
  EXPECT_EQ(shownIds, QStringList({u"id:123 456 789"_s, u"text:123 456 789"_s}));
  ASSERT_EQ(requests->requests.size(), 1u);
  EXPECT_EQ(requests->requests[0].method, u"newRemoteDesktop"_s);
  EXPECT_EQ(requests->requests[0].args[u"id"_s], u"123456789"_s);
  EXPECT_EQ(requests->requests[0].args[u"forceRelay"_s], false);
  EXPECT_EQ(requests->requests[0].args[u"password"_s], u"pw"_s);

  // The core strips a relay marker: the changed ID goes through the relay.
  queueAnswer("main_handle_relay_id", "987654321");
  run(connect(*context, nullptr, u"987654321/r"_s));
  ASSERT_EQ(requests->requests.size(), 2u);
  EXPECT_EQ(requests->requests[1].args[u"id"_s], u"987654321"_s);
  EXPECT_EQ(requests->requests[1].args[u"forceRelay"_s], true);
}

TEST_F(ConnectTest, FirstSetFlagChoosesTheSessionKind) {
  struct Case {
    ConnectOptions options;
    QString method;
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
  const std::vector<Case> cases = {
      {flags(true, true, true, true, true), u"newFileTransfer"_s},
      {flags(false, true, true, false, true), u"newViewCamera"_s},
      {flags(false, false, true, false, true), u"newPortForward"_s},
      {flags(false, false, false, true, true), u"newPortForward"_s},
      {flags(false, false, false, false, true), u"newTerminal"_s},
      {flags(false, false, false, false, false), u"newRemoteDesktop"_s},
  };
  for (const auto& c : cases) {
    requests->requests.clear();
    run(connectMainDesktop(*context, u"42"_s, true, c.options));
    ASSERT_EQ(requests->requests.size(), 1u) << c.method.toStdString();
    const auto& request = requests->requests[0];
    EXPECT_EQ(request.method, c.method);
    EXPECT_EQ(request.args[u"id"_s], u"42"_s);
    EXPECT_EQ(request.args[u"forceRelay"_s], true);
    EXPECT_EQ(request.args[u"password"_s], u"pw"_s);
    EXPECT_EQ(request.args[u"isSharedPassword"_s], true);
    EXPECT_EQ(request.args[u"loginMethod"_s], u"request-approval"_s);
    if (c.method == u"newPortForward"_s) {
      EXPECT_EQ(request.args[u"isRDP"_s], c.options.isRDP);
    }
    // The remote desktop takes no connection token.
    if (c.method == u"newRemoteDesktop"_s) {
      EXPECT_FALSE(request.args.contains(u"connToken"_s));
    } else {
      EXPECT_EQ(request.args[u"connToken"_s], u"tok"_s);
    }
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
  ASSERT_EQ(requests->requests.size(), 1u);
  EXPECT_EQ(requests->requests[0].method, u"call"_s);
  EXPECT_EQ(requests->requests[0].args[u"type"_s], u"Main"_s);
  EXPECT_EQ(requests->requests[0].args[u"method"_s], u"connect"_s);
  const QJsonObject sent = requests->requests[0].args[u"arguments"_s].toObject();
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
  const auto back = parseConnectArguments(sent);
  ASSERT_TRUE(back);
  EXPECT_EQ(connectArguments(back->id, back->forceRelay, back->options), sent);
  EXPECT_FALSE(parseConnectArguments(QJsonObject{{u"password"_s, u"pw"_s}}));
  EXPECT_FALSE(parseConnectArguments(u"123"_s));
}

TEST_F(ConnectTest, EmptyIdDoesNothing) {
  run(connect(*context, nullptr, QString()));
  EXPECT_TRUE(requests->requests.empty());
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
