// Secrets in log lines: links, window-method arguments and launch arguments show no password
// or connection token.

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonObject>

#include "common/url_links/secret_masking.h"

namespace marovane::ui {
namespace {

using namespace Qt::StringLiterals;

TEST(SecretMaskingTest, LinksHideSecretQueryValues) {
  EXPECT_EQ(maskedLinkText(QStringLiteral("marovane://connect/123?password=s3cret&relay&PassWord=x%26y#frag")),
            QStringLiteral("marovane://connect/123?password=***&relay&PassWord=***#frag"));
  EXPECT_EQ(maskedLinkText(QStringLiteral("marovane://connect/123?connToken=tok&key=pub")),
            QStringLiteral("marovane://connect/123?connToken=***&key=pub"));
  EXPECT_EQ(maskedLinkText(QStringLiteral("marovane://connect/123?passwordless=1&password=")),
            QStringLiteral("marovane://connect/123?passwordless=1&password="));
}

TEST(SecretMaskingTest, ArgumentsHideSecretsAtAnyDepthAndInsideJsonTexts) {
  const QJsonObject connect{{u"id"_s, u"123456789"_s},
                            {u"password"_s, u"s3cret"_s},
                            {u"connToken"_s, u"tok-1"_s},
                            {u"isSharedPassword"_s, true},
                            {u"nested"_s, QJsonObject{{u"Password"_s, u"p2"_s}}}};
  const QString described = describeArguments(connect);
  EXPECT_FALSE(described.contains(QStringLiteral("s3cret"))) << described.toStdString();
  EXPECT_FALSE(described.contains(QStringLiteral("tok-1"))) << described.toStdString();
  EXPECT_FALSE(described.contains(QStringLiteral("p2"))) << described.toStdString();
  EXPECT_TRUE(described.contains(QStringLiteral(R"("id":"123456789")"))) << described.toStdString();
  EXPECT_TRUE(described.contains(QStringLiteral(R"("isSharedPassword":true)"))) << described.toStdString();

  // A window-arguments JSON text, and a list of them.
  const QString text = QStringLiteral(R"({"type":1,"id":"1","password":"pw","connToken":null})");
  EXPECT_EQ(describeArguments(text), QStringLiteral(R"({"connToken":null,"id":"1","password":"***","type":1})"));
  EXPECT_EQ(describeArguments(QJsonArray{text}),
            QStringLiteral(R"(["{\"connToken\":null,\"id\":\"1\",\"password\":\"***\",\"type\":1}"])"));

  // Texts without secrets are shown as they are.
  EXPECT_EQ(describeArguments(QStringLiteral("3,123,abc,RemoteDesktop")), QStringLiteral("3,123,abc,RemoteDesktop"));
  EXPECT_EQ(describeArguments(QStringLiteral("{not json")), QStringLiteral("{not json"));
  EXPECT_EQ(describeArguments(QJsonValue(QJsonValue::Null)), QStringLiteral("null"));
}

TEST(SecretMaskingTest, EveryLaunchFormHidesItsSecrets) {
  const QString secret = u"Zq7hunterSecret"_s;
  // Each form a process is launched with, as the launch log line shows its arguments.
  const QList<QStringList> forms = {
      {u"--connect"_s, u"123"_s, u"--password"_s, secret, u"--relay"_s},
      {u"--file-transfer"_s, u"123"_s, u"--password"_s, secret},
      {u"--connect"_s, u"123"_s, u"--conn-token"_s, secret},
      {u"marovane://connect/987654321?password="_s + secret},
      {u"marovane://file-transfer/987654321?relay&PASSWORD="_s + secret},
      {u"marovane://connect/987654321?connToken="_s + secret + u"&key=pub"_s},
      {u"multi_window"_s, u"1"_s, uR"({"type":1,"id":"987654321","password":")"_s + secret + uR"(","forceRelay":false})"_s},
      {u"multi_window"_s, u"2"_s, uR"({"type":2,"id":"1","password":null,"connToken":")"_s + secret + uR"("})"_s},
      {u"multi_window"_s, u"1"_s, uR"({"type":1,"args":{"Password":")"_s + secret + uR"("}})"_s},
      // Malformed window arguments are logged too, when the launch fails.
      {u"multi_window"_s, u"1"_s, uR"({"type":1,"password":")"_s + secret + uR"(",)"_s},
      {u"multi_window"_s, u"1"_s, uR"({"type":1, "password" : ")"_s + secret},
      {u"--cm"_s, u"marovane://connect/1?password="_s + secret},
  };
  for (const QStringList& form : forms) {
    const QString logged = maskedCommandArgs(form).join(u", "_s);
    EXPECT_FALSE(logged.contains(secret)) << logged.toStdString();
    EXPECT_TRUE(logged.contains(u"***"_s)) << logged.toStdString();
  }
  EXPECT_EQ(maskedCommandArgs({u"--connect"_s, u"123"_s, u"--password"_s, u"pw"_s, u"--relay"_s}),
            QStringList({u"--connect"_s, u"123"_s, u"--password"_s, u"***"_s, u"--relay"_s}));
  EXPECT_EQ(maskedCommandArgs({u"marovane://connect/1?password=pw"_s, u"--password"_s}),
            QStringList({u"marovane://connect/1?password=***"_s, u"--password"_s}));
  EXPECT_EQ(maskedCommandArgs({u"multi_window"_s, u"1"_s, uR"({"type":1,"id":"9","password":"pw"})"_s}),
            QStringList({u"multi_window"_s, u"1"_s, uR"({"id":"9","password":"***","type":1})"_s}));
  // What holds no secret stays readable.
  EXPECT_EQ(maskedCommandArgs({u"multi_window"_s, u"abc"_s, u"{}"_s, u"--switch_uuid"_s, u"u1"_s}),
            QStringList({u"multi_window"_s, u"abc"_s, u"{}"_s, u"--switch_uuid"_s, u"u1"_s}));
}

}  // namespace
}  // namespace marovane::ui
