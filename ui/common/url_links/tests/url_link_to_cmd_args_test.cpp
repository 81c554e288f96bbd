// Links to command-line style requests: every rule and query key, and links that ask for nothing.

#include <gtest/gtest.h>

#include <QStringList>
#include <initializer_list>
#include <optional>

#include "common/url_links/url_link.h"
#include "common/url_links/url_link_to_cmd_args.h"

namespace marovane::ui {
namespace {

QStringList L(std::initializer_list<const char*> items) {
  QStringList list;
  for (const char* item : items) list << QString::fromUtf8(item);
  return list;
}

struct LinkCase {
  const char* link;
  std::optional<QStringList> expected;
};

std::optional<QStringList> argsOf(const char* text) {
  const auto link = UrlLink::parse(QString::fromUtf8(text));
  if (!link) return std::nullopt;
  return urlLinkToCmdArgs(*link);
}

std::string show(const std::optional<QStringList>& args) {
  return args ? "[" + args->join(QStringLiteral(", ")).toStdString() + "]" : "none";
}

TEST(UrlLinkToCmdArgsTest, RuleTable) {
  const QStringList bringForward;
  const std::vector<LinkCase> cases = {
      // The scheme alone, or only slashes, brings the main window forward.
      {"marovane://", bringForward},
      {"marovane:///", bringForward},
      {"marovane:////", bringForward},
      {"marovane://?relay", bringForward},
      // connection/new/<id>
      {"marovane://connection/new/123456789", L({"--connect", "123456789"})},
      {"marovane://connection/new/", std::nullopt},
      {"marovane://connection/old/1", std::nullopt},
      // config and password links do nothing on desktop.
      {"marovane://config/c2VydmVy", std::nullopt},
      {"marovane://config?password=x", std::nullopt},
      {"marovane://password/secret", std::nullopt},
      // The session kinds, with the peer ID as path.
      {"marovane://connect/123456789", L({"--connect", "123456789"})},
      {"marovane://play/123456789", L({"--play", "123456789"})},
      {"marovane://file-transfer/123456789", L({"--file-transfer", "123456789"})},
      {"marovane://view-camera/123456789", L({"--view-camera", "123456789"})},
      {"marovane://port-forward/123456789", L({"--port-forward", "123456789"})},
      {"marovane://rdp/123456789", L({"--rdp", "123456789"})},
      {"marovane://terminal/123456789", L({"--terminal", "123456789"})},
      {"marovane://terminal-admin/123456789", L({"--terminal-admin", "123456789"})},
      {"marovane://CONNECT/123456789", L({"--connect", "123456789"})},
      {"marovane://connect/123/r", L({"--connect", "123/r"})},
      {"marovane://connect", std::nullopt},
      {"marovane://connect/", std::nullopt},
      // A bare ID as authority (a numeric ID must stay as written, not become an address).
      {"marovane://123456789", L({"--connect", "123456789"})},
      {"marovane://123456789/", L({"--connect", "123456789"})},
      {"marovane://123456789/r", L({"--connect", "123456789/r"})},
      {"marovane://123456789/r@rs.example.com", L({"--connect", "123456789/r@rs.example.com"})},
      {"marovane://abc/", L({"--connect", "abc"})},
      {"marovane://123456789/x", std::nullopt},
      {"marovane://12", std::nullopt},
      {"marovane://ab/", std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(show(argsOf(c.link)), show(c.expected)) << c.link;
  }
}

TEST(UrlLinkToCmdArgsTest, QueryKeysInAnyCaseAndFixedOrder) {
  const std::vector<LinkCase> cases = {
      {"marovane://file-transfer/123?password=pw&relay",
       L({"--file-transfer", "123", "--password", "pw", "--relay"})},
      {"marovane://file-transfer/123?PASSWORD=pw&Relay=0",
       L({"--file-transfer", "123", "--password", "pw", "--relay"})},
      // Options come in a fixed order whatever the query's order.
      {"marovane://connect/123?relay=1&switch_uuid=u-1&password=p",
       L({"--connect", "123", "--password", "p", "--switch_uuid", "u-1", "--relay"})},
      // Request approval drops the password.
      {"marovane://connect/123?password=pw&request-approval=true", L({"--connect", "123", "--request-approval"})},
      {"marovane://connect/123?password=pw&request-approval=yes", L({"--connect", "123", "--password", "pw"})},
      // The server key travels inside the ID.
      {"marovane://connect/123?key=AbC%3D", L({"--connect", "123?key=AbC="})},
      {"marovane://connection/new/123?key=k", L({"--connect", "123?key=k"})},
      {"marovane://123456789/r?key=k&password=p", L({"--connect", "123456789/r?key=k", "--password", "p"})},
      // Values stay as written, once percent-decoded.
      {"marovane://connect/123?password=p%26w%20d+x", L({"--connect", "123", "--password", "p&w d+x"})},
      // The query does not make a link that asks for nothing ask for something.
      {"marovane://rdp?password=p&key=k", std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(show(argsOf(c.link)), show(c.expected)) << c.link;
  }
}

TEST(UrlLinkTest, ParseKeepsAuthorityAsWrittenAndRejectsNonLinks) {
  const auto link = UrlLink::parse(QStringLiteral("Marovane://user@987654321:99/R?a=1"));
  ASSERT_TRUE(link);
  EXPECT_EQ(link->scheme, QStringLiteral("marovane"));
  EXPECT_EQ(link->authority, QStringLiteral("987654321"));
  EXPECT_EQ(link->path, QStringLiteral("/R"));
  EXPECT_FALSE(UrlLink::parse(QString()));
  EXPECT_FALSE(UrlLink::parse(QStringLiteral("--connect")));
  EXPECT_FALSE(UrlLink::parse(QStringLiteral("123456789")));
}

}  // namespace
}  // namespace marovane::ui
