// Links and command-line style requests turned into session requests, the launch link, incoming
// links, and the administrator-terminal variable that lives only as long as its request.

#include <gtest/gtest.h>

#include <initializer_list>
#include <set>
#include <stdexcept>

#include "common/url_links/uri_link_handling.h"
#include "common/url_links/url_link_env.h"
#include "utils/multi_window_manager/marovane_multi_window_manager.h"
#include "window_links_fixture.h"

namespace marovane::ui::testing {
namespace {

using namespace Qt::StringLiterals;

QStringList L(std::initializer_list<const char*> items) {
  QStringList list;
  for (const char* item : items) list << QString::fromUtf8(item);
  return list;
}

UriLinkInput cmdArgs(QStringList args) {
  UriLinkInput input;
  input.cmdArgs = std::move(args);
  return input;
}

UriLinkInput uriString(const char* link) {
  UriLinkInput input;
  input.uriString = QString::fromUtf8(link);
  return input;
}

using HandleUriLinkTest = WindowLinksTest;

TEST_F(HandleUriLinkTest, EachCommandOpensItsSessionKindOnTheNextTurn) {
  struct Case {
    QStringList args;
    QString sent;  // the window arguments, exactly as every window writes them
  };
  const std::vector<Case> cases = {
      {L({"--connect", "123", "--password", "pw", "--switch_uuid", "u-1", "--relay"}),
       uR"({"type":1,"id":"123","password":"pw","forceRelay":true,"switch_uuid":"u-1"})"_s},
      {L({"--play", "123"}), uR"({"type":1,"id":"123","password":null,"forceRelay":false})"_s},
      {L({"--file-transfer", "5", "--password", "pw"}), uR"({"type":2,"id":"5","password":"pw","forceRelay":false})"_s},
      {L({"--view-camera", "6"}), uR"({"type":3,"id":"6","password":null,"forceRelay":false})"_s},
      {L({"--port-forward", "7"}), uR"({"type":4,"id":"7","password":null,"forceRelay":false,"isRDP":false})"_s},
      {L({"--rdp", "8", "--relay"}), uR"({"type":4,"id":"8","password":null,"forceRelay":true,"isRDP":true})"_s},
      {L({"--terminal", "9"}),
       uR"({"type":5,"id":"9","password":null,"forceRelay":false,"isSharedPassword":null,"connToken":null})"_s},
      // Request approval drops the password wherever it stands.
      {L({"--password", "pw", "--request-approval", "--connect", "10"}),
       uR"({"type":1,"id":"10","password":null,"forceRelay":false,"loginMethod":"request-approval"})"_s},
      // A later option overrides an earlier one; unknown arguments are skipped.
      {L({"--connect", "1", "--unknown", "--file-transfer", "2"}),
       uR"({"type":2,"id":"2","password":null,"forceRelay":false})"_s},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args.join(u' ').toStdString());
    sessions.clear();
    EXPECT_TRUE(handleUriLink(*context, cmdArgs(c.args)));
    EXPECT_TRUE(sessions.empty()) << "the request waits for the next turn of the event loop";
    deliverReplies();
    EXPECT_EQ(sentArguments(), std::vector<QString>{c.sent});
  }
}

TEST_F(HandleUriLinkTest, InputWithoutKindOrIdIsNotHandled) {
  const std::vector<UriLinkInput> inputs = {
      cmdArgs(L({"--password", "pw", "--relay"})), cmdArgs(L({"--connect"})), cmdArgs(L({"--connect", ""})),
      cmdArgs(QStringList()), uriString("not a link"), uriString("marovane://config/abc"),
      uriString("marovane://connect"), UriLinkInput{}};
  for (const auto& input : inputs) EXPECT_FALSE(handleUriLink(*context, input));
  deliverReplies();
  EXPECT_TRUE(sessions.empty());
  EXPECT_TRUE(context->multiWindowManager().activeWindows().empty());
}

TEST_F(HandleUriLinkTest, SchemeAloneBringsTheMainWindowForward) {
  windows->window(0).visible = false;
  EXPECT_TRUE(handleUriLink(*context, uriString("marovane://")));
  UriLinkInput input;
  input.uri = UrlLink::parse(u"marovane:///"_s);
  EXPECT_TRUE(handleUriLink(*context, input));
  deliverReplies();
  EXPECT_TRUE(sessions.empty());
  EXPECT_TRUE(windows->window(0).visible);
  EXPECT_EQ(windows->window(0).focused, 2);
  EXPECT_EQ(context->multiWindowManager().activeWindows(), std::set<int>{0});
}

TEST_F(HandleUriLinkTest, LeadingLinkWithTheCorePrefixReplacesTheOtherArguments) {
  EXPECT_TRUE(handleUriLink(*context, cmdArgs(L({"marovane://file-transfer/55?password=p", "--connect", "66"}))));
  // Without the core's prefix the first argument is just an unknown argument.
  EXPECT_TRUE(handleUriLink(*context, cmdArgs(L({"other://file-transfer/55", "--connect", "66"}))));
  deliverReplies();
  EXPECT_EQ(sentArguments(), (std::vector<QString>{uR"({"type":2,"id":"55","password":"p","forceRelay":false})"_s,
                                                   uR"({"type":1,"id":"66","password":null,"forceRelay":false})"_s}));
}

TEST_F(HandleUriLinkTest, TerminalAdminVariableIsSetAtOnceAndStaysSet) {
  qunsetenv("IS_TERMINAL_ADMIN");
  std::vector<QByteArray> seenDuringRequests;
  auto recordSession = windows->onCreate;
  windows->onCreate = [&](int id, const QString& arguments) {
    seenDuringRequests.push_back(qgetenv("IS_TERMINAL_ADMIN"));
    recordSession(id, arguments);
  };
  EXPECT_TRUE(handleUriLink(*context, uriString("marovane://terminal-admin/77")));
  EXPECT_EQ(qgetenv("IS_TERMINAL_ADMIN"), "Y") << "set before the request is sent";
  deliverReplies();
  EXPECT_EQ(sentArguments(),
            std::vector<QString>{
                uR"({"type":5,"id":"77","password":null,"forceRelay":false,"isSharedPassword":null,"connToken":null})"_s});
  EXPECT_EQ(seenDuringRequests, std::vector<QByteArray>{"Y"});
  // The core reads it when the terminal starts, which may come after the answer: never cleared.
  EXPECT_EQ(qgetenv("IS_TERMINAL_ADMIN"), "Y");
  EXPECT_EQ(calls("main_set_env"),
            (std::vector<nlohmann::ordered_json>{{{"key", "IS_TERMINAL_ADMIN"}, {"value", "Y"}}}));

  // A plain terminal asks for nothing; "--terminal-admin" sets it at once even when a later
  // option picks another kind.
  EXPECT_TRUE(handleUriLink(*context, cmdArgs(L({"--terminal", "78"}))));
  EXPECT_EQ(calls("main_set_env").size(), 1u);
  EXPECT_TRUE(handleUriLink(*context, cmdArgs(L({"--terminal-admin", "79", "--connect", "80"}))));
  EXPECT_EQ(calls("main_set_env").size(), 2u);
  deliverReplies();
  EXPECT_EQ(qgetenv("IS_TERMINAL_ADMIN"), "Y");
  qunsetenv("IS_TERMINAL_ADMIN");
}

TEST_F(HandleUriLinkTest, LaunchLinkIsTheFirstArgumentOfTheCoreScheme) {
  useLaunchArgumentsAsInitialLink(*context,
                                  L({"-psn_0_1", "https://example.com/x", "marovane://connect/42?password=hunter2"}));
  auto routed = run(routeInitialLink(*context));
  ASSERT_TRUE(routed->value);
  EXPECT_EQ(*routed->value, UriLinkOutcome::sessionWindow);
  deliverReplies();
  EXPECT_EQ(sentArguments(),
            std::vector<QString>{uR"({"type":1,"id":"42","password":"hunter2","forceRelay":false})"_s});
  EXPECT_EQ(logLinesWith("initialLink: "), std::vector<std::string>{"initialLink: marovane://connect/42?password=***"});
  EXPECT_TRUE(logLinesWith("hunter2").empty());

  useLaunchArgumentsAsInitialLink(*context, L({"--connect", "42"}));
  EXPECT_EQ(*run(routeInitialLink(*context))->value, UriLinkOutcome::notHandled);
  EXPECT_EQ(logLinesWith("initialLink: null").size(), 1u);

  urlLinkEnv(*context).uniLinks().setInitialLinkSource(
      []() -> std::optional<QString> { throw std::runtime_error("link plug-in gone"); });
  EXPECT_EQ(*run(routeInitialLink(*context))->value, UriLinkOutcome::notHandled);
  EXPECT_EQ(logLinesWith("link plug-in gone").size(), 1u);
}

TEST_F(HandleUriLinkTest, IncomingLinksAreHandledHereOrHandedToTheCore) {
  UniLinksChannel& channel = urlLinkEnv(*context).uniLinks();
  {
    UniLinksSubscription subscription = listenUniLinks(*context);
    channel.deliverLink(u"marovane://rdp/8?password=hunter2"_s);
    channel.deliverLink(QString());
    channel.deliverError(u"stream broke"_s);
    deliverReplies();
    EXPECT_EQ(sentArguments(), std::vector<QString>{
                                   uR"({"type":4,"id":"8","password":"hunter2","forceRelay":false,"isRDP":true})"_s});
    EXPECT_EQ(logLinesWith("A uri was received: "),
              std::vector<std::string>({"A uri was received: marovane://rdp/8?password=***. handleByUi true",
                                        "A uri was received: . handleByUi true"}));
    EXPECT_EQ(logLinesWith("uni listen error: uri is empty.").size(), 1u);
    EXPECT_EQ(logLinesWith("uni links error: stream broke").size(), 1u);
  }
  // The subscription has ended.
  channel.deliverLink(u"marovane://rdp/9"_s);
  deliverReplies();
  EXPECT_EQ(sessions.size(), 1u);

  UniLinksSubscription toCore = listenUniLinks(*context, false);
  channel.deliverLink(u"marovane://connect/10"_s);
  deliverReplies();
  EXPECT_EQ(sessions.size(), 1u);
  EXPECT_EQ(calls("send_url_scheme"), (std::vector<nlohmann::ordered_json>{{{"url", "marovane://connect/10"}}}));
  EXPECT_TRUE(logLinesWith("hunter2").empty());
}

}  // namespace
}  // namespace marovane::ui::testing
