// Links and command-line style requests turned into session requests, the launch link, incoming
// links, and the administrator-terminal variable that lives only as long as its request.

#include <gtest/gtest.h>

#include <QJsonObject>
#include <initializer_list>
#include <stdexcept>

#include "common/url_links/uri_link_handling.h"
#include "common/url_links/url_link_env.h"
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

QJsonObject session(const char* id, bool forceRelay = false, const char* loginMethod = "",
                    std::optional<const char*> password = std::nullopt) {
  return QJsonObject{{u"id"_s, QString::fromUtf8(id)},
                     {u"forceRelay"_s, forceRelay},
                     {u"loginMethod"_s, QString::fromUtf8(loginMethod)},
                     {u"password"_s, password ? QJsonValue(QString::fromUtf8(*password)) : QJsonValue()},
                     {u"isSharedPassword"_s, QJsonValue()}};
}

QJsonObject with(QJsonObject args, const char* key, QJsonValue value) {
  args.insert(QString::fromUtf8(key), value);
  return args;
}

using HandleUriLinkTest = WindowLinksTest;

TEST_F(HandleUriLinkTest, EachCommandOpensItsSessionKindOnTheNextTurn) {
  struct Case {
    QStringList args;
    QString method;
    QJsonObject expected;
  };
  const QJsonObject noToken{{u"connToken"_s, QJsonValue()}};
  const std::vector<Case> cases = {
      {L({"--connect", "123", "--password", "pw", "--switch_uuid", "u-1", "--relay"}), u"newRemoteDesktop"_s,
       with(session("123", true, "", "pw"), "switchUuid", u"u-1"_s)},
      {L({"--play", "123"}), u"newRemoteDesktop"_s, with(session("123"), "switchUuid", QJsonValue())},
      {L({"--file-transfer", "5", "--password", "pw"}), u"newFileTransfer"_s,
       with(session("5", false, "", "pw"), "connToken", QJsonValue())},
      {L({"--view-camera", "6"}), u"newViewCamera"_s, with(session("6"), "connToken", QJsonValue())},
      {L({"--port-forward", "7"}), u"newPortForward"_s,
       with(with(session("7"), "isRDP", false), "connToken", QJsonValue())},
      {L({"--rdp", "8", "--relay"}), u"newPortForward"_s,
       with(with(session("8", true), "isRDP", true), "connToken", QJsonValue())},
      {L({"--terminal", "9"}), u"newTerminal"_s, with(session("9"), "connToken", QJsonValue())},
      // Request approval drops the password wherever it stands.
      {L({"--password", "pw", "--request-approval", "--connect", "10"}), u"newRemoteDesktop"_s,
       with(session("10", false, "request-approval"), "switchUuid", QJsonValue())},
      // A later option overrides an earlier one; unknown arguments are skipped.
      {L({"--connect", "1", "--unknown", "--file-transfer", "2"}), u"newFileTransfer"_s,
       with(session("2"), "connToken", QJsonValue())},
  };
  for (const auto& c : cases) {
    requests->requests.clear();
    EXPECT_TRUE(handleUriLink(*context, cmdArgs(c.args))) << c.args.join(u' ').toStdString();
    EXPECT_TRUE(requests->requests.empty()) << "the request waits for the next turn of the event loop";
    deliverReplies();
    ASSERT_EQ(requests->requests.size(), 1u) << c.args.join(u' ').toStdString();
    EXPECT_EQ(requests->requests[0].method, c.method) << c.args.join(u' ').toStdString();
    EXPECT_EQ(requests->requests[0].args, c.expected) << c.args.join(u' ').toStdString();
  }
}

TEST_F(HandleUriLinkTest, InputWithoutKindOrIdIsNotHandled) {
  const std::vector<UriLinkInput> inputs = {
      cmdArgs(L({"--password", "pw", "--relay"})), cmdArgs(L({"--connect"})), cmdArgs(L({"--connect", ""})),
      cmdArgs(QStringList()), uriString("not a link"), uriString("marovane://config/abc"),
      uriString("marovane://connect"), UriLinkInput{}};
  for (const auto& input : inputs) EXPECT_FALSE(handleUriLink(*context, input));
  deliverReplies();
  EXPECT_TRUE(requests->requests.empty());
}

TEST_F(HandleUriLinkTest, SchemeAloneBringsTheMainWindowForward) {
  EXPECT_TRUE(handleUriLink(*context, uriString("marovane://")));
  UriLinkInput input;
  input.uri = UrlLink::parse(u"marovane:///"_s);
  EXPECT_TRUE(handleUriLink(*context, input));
  deliverReplies();
  ASSERT_EQ(requests->requests.size(), 2u);
  for (const auto& request : requests->requests) {
    EXPECT_EQ(request.method, u"windowOnTop"_s);
    EXPECT_TRUE(request.args[u"windowId"_s].isNull());
  }
}

TEST_F(HandleUriLinkTest, LeadingLinkWithTheCorePrefixReplacesTheOtherArguments) {
  EXPECT_TRUE(handleUriLink(*context, cmdArgs(L({"marovane://file-transfer/55?password=p", "--connect", "66"}))));
  // Without the core's prefix the first argument is just an unknown argument.
  EXPECT_TRUE(handleUriLink(*context, cmdArgs(L({"other://file-transfer/55", "--connect", "66"}))));
  deliverReplies();
  ASSERT_EQ(requests->requests.size(), 2u);
  EXPECT_EQ(requests->requests[0].method, u"newFileTransfer"_s);
  EXPECT_EQ(requests->requests[0].args, with(session("55", false, "", "p"), "connToken", QJsonValue()));
  EXPECT_EQ(requests->requests[1].method, u"newRemoteDesktop"_s);
  EXPECT_EQ(requests->requests[1].args[u"id"_s], u"66"_s);
}

TEST_F(HandleUriLinkTest, TerminalAdminVariableIsSetOnlyWhileItsRequestRuns) {
  std::vector<QByteArray> seenDuringRequests;
  requests->onRequest = [&](const RecordingRequests::Request&) {
    seenDuringRequests.push_back(qgetenv("IS_TERMINAL_ADMIN"));
  };
  EXPECT_TRUE(handleUriLink(*context, uriString("marovane://terminal-admin/77")));
  EXPECT_TRUE(qgetenv("IS_TERMINAL_ADMIN").isEmpty()) << "set only when the request is sent";
  deliverReplies();
  ASSERT_EQ(requests->requests.size(), 1u);
  EXPECT_EQ(requests->requests[0].method, u"newTerminal"_s);
  EXPECT_EQ(requests->requests[0].args[u"id"_s], u"77"_s);
  EXPECT_EQ(seenDuringRequests, std::vector<QByteArray>{"Y"});
  EXPECT_TRUE(qgetenv("IS_TERMINAL_ADMIN").isEmpty()) << "cleared once the request is done";
  const auto sets = calls("main_set_env");
  ASSERT_EQ(sets.size(), 2u);
  EXPECT_EQ(sets[0], (nlohmann::ordered_json{{"key", "IS_TERMINAL_ADMIN"}, {"value", "Y"}}));
  EXPECT_EQ(sets[1], (nlohmann::ordered_json{{"key", "IS_TERMINAL_ADMIN"}, {"value", ""}}));

  // A plain terminal afterwards, and an administrator request overridden by another kind, run
  // without the variable.
  EXPECT_TRUE(handleUriLink(*context, cmdArgs(L({"--terminal", "78"}))));
  EXPECT_TRUE(handleUriLink(*context, cmdArgs(L({"--terminal-admin", "79", "--connect", "80"}))));
  deliverReplies();
  EXPECT_EQ(seenDuringRequests, (std::vector<QByteArray>{"Y", "", ""}));
  EXPECT_EQ(calls("main_set_env").size(), 2u);
}

TEST_F(HandleUriLinkTest, LaunchLinkIsTheFirstArgumentOfTheCoreScheme) {
  useLaunchArgumentsAsInitialLink(*context,
                                  L({"-psn_0_1", "https://example.com/x", "marovane://connect/42?password=hunter2"}));
  auto handled = run(initUniLinks(*context));
  ASSERT_TRUE(handled->value);
  EXPECT_TRUE(*handled->value);
  deliverReplies();
  ASSERT_EQ(requests->requests.size(), 1u);
  EXPECT_EQ(requests->requests[0].args, with(session("42", false, "", "hunter2"), "switchUuid", QJsonValue()));
  EXPECT_EQ(logLinesWith("initialLink: "), std::vector<std::string>{"initialLink: marovane://connect/42?password=***"});
  EXPECT_TRUE(logLinesWith("hunter2").empty());

  useLaunchArgumentsAsInitialLink(*context, L({"--connect", "42"}));
  EXPECT_FALSE(*run(initUniLinks(*context))->value);
  EXPECT_EQ(logLinesWith("initialLink: null").size(), 1u);

  urlLinkEnv(*context).uniLinks().setInitialLinkSource(
      []() -> std::optional<QString> { throw std::runtime_error("link plug-in gone"); });
  EXPECT_FALSE(*run(initUniLinks(*context))->value);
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
    ASSERT_EQ(requests->requests.size(), 1u);
    EXPECT_EQ(requests->requests[0].method, u"newPortForward"_s);
    EXPECT_EQ(requests->requests[0].args[u"isRDP"_s], true);
    EXPECT_EQ(logLinesWith("A uri was received: "),
              std::vector<std::string>({"A uri was received: marovane://rdp/8?password=***. handleByUi true",
                                        "A uri was received: . handleByUi true"}));
    EXPECT_EQ(logLinesWith("uni listen error: uri is empty.").size(), 1u);
    EXPECT_EQ(logLinesWith("uni links error: stream broke").size(), 1u);
  }
  // The subscription has ended.
  channel.deliverLink(u"marovane://rdp/9"_s);
  deliverReplies();
  EXPECT_EQ(requests->requests.size(), 1u);

  UniLinksSubscription toCore = listenUniLinks(*context, false);
  channel.deliverLink(u"marovane://connect/10"_s);
  deliverReplies();
  EXPECT_EQ(requests->requests.size(), 1u);
  EXPECT_EQ(calls("send_url_scheme"), (std::vector<nlohmann::ordered_json>{{{"url", "marovane://connect/10"}}}));
  EXPECT_TRUE(logLinesWith("hunter2").empty());
}

}  // namespace
}  // namespace marovane::ui::testing
