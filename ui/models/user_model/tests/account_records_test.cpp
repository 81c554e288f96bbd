// The account server's records: lenient about missing keys, strict about the kinds of present
// values, and written back in the order the server and the caches know.

#include <gtest/gtest.h>

#include "models/ab_model/ab_model.h"
#include "models/peer_model/peers.h"
#include "models/peer_tab_model/peer_tab_index.h"
#include "models/user_model/account_records.h"

namespace marovane::ui {
namespace {

using Json = AccountJson;

TEST(AccountRecords, UserReadsStatusAndAdminAndWritesItsStoredForm) {
  struct Case {
    const char* json;
    UserStatus status;
    int written;
    bool admin;
  };
  const Case cases[] = {
      {R"({"name":"ana","status":-1})", UserStatus::kUnverified, -1, false},
      {R"({"name":"ana","status":0})", UserStatus::kDisabled, 0, false},
      {R"({"name":"ana","status":5})", UserStatus::kNormal, 1, false},
      {R"({"name":"ana"})", UserStatus::kNormal, 1, false},
      {R"({"name":"ana","is_admin":"true"})", UserStatus::kNormal, 1, false},
      {R"({"name":"ana","is_admin":true})", UserStatus::kNormal, 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    auto user = UserPayload::fromJson(Json::parse(c.json));
    ASSERT_TRUE(user) << user.error().reason.toStdString();
    EXPECT_EQ(user->status, c.status);
    EXPECT_EQ(user->isAdmin, c.admin);
    EXPECT_EQ(user->toJson().dump(),
              Json({{"name", "ana"}, {"display_name", ""}, {"avatar", ""}, {"status", c.written}}).dump());
  }
}

TEST(AccountRecords, PresentValuesOfTheWrongKindRefuseTheRecord) {
  const char* users[] = {R"({"name":3})", R"({"email":[]})", R"({"note":1})", R"({"verifier":{}})",
                         R"({"status":"1"})", R"([])"};
  for (const char* json : users) EXPECT_FALSE(UserPayload::fromJson(Json::parse(json))) << json;
  EXPECT_TRUE(UserPayload::fromJson(Json::parse(R"({"name":null,"note":null,"verifier":"v"})")));

  EXPECT_FALSE(PeerPayload::fromJson(Json::parse(R"({"id":"1","status":"online"})")));
  EXPECT_FALSE(PeerPayload::fromJson(Json::parse(R"({"id":"1","user":5})")));
  EXPECT_FALSE(AbProfile::fromJson(Json::parse(R"({"guid":"g","rule":"2"})")));
  EXPECT_FALSE(AbTag::fromJson(Json::parse(R"({"name":"t","color":"red"})")));
  EXPECT_FALSE(LoginResponse::fromJson(Json::parse(R"({"type":"access_token","user":"ana"})")));
  EXPECT_FALSE(LoginResponse::fromJson(Json::parse(R"({"access_token":7})")));
}

TEST(AccountRecords, DevicePlatformComesFromTheReportedOs) {
  struct Case {
    Json os;
    std::optional<QString> platform;
  };
  const Case cases[] = {
      {"Windows / 10.0.19045", QStringLiteral("Windows")},
      {"macOS", QStringLiteral("Mac OS")},
      {"android / 14", QStringLiteral("Android")},
      {"Ubuntu / 22.04", std::nullopt},
      {"Fedora Linux / 39", QStringLiteral("Linux")},
      {"Debian GNU/LINUX 12", QStringLiteral("Linux")},
      {Json(), std::nullopt},
      {12, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.os.dump());
    EXPECT_EQ(PeerPayload::platform(c.os), c.platform);
  }
}

TEST(AccountRecords, DeviceBecomesAPeer) {
  auto device = PeerPayload::fromJson(Json::parse(
      R"({"id":"123","user_name":"ana","device_group_name":"lab","note":"n",)"
      R"("info":{"username":"root","os":"linux / 6.1","device_name":"box"}})"));
  ASSERT_TRUE(device);
  const Peer peer = device->toPeer();
  EXPECT_EQ(peer.id, QStringLiteral("123"));
  EXPECT_EQ(peer.loginName, QStringLiteral("ana"));
  EXPECT_EQ(peer.username, QStringLiteral("root"));
  EXPECT_EQ(peer.hostname, QStringLiteral("box"));
  EXPECT_EQ(peer.platform, QStringLiteral("Linux"));
  EXPECT_EQ(peer.deviceGroupName, QStringLiteral("lab"));
  EXPECT_EQ(peer.note, QStringLiteral("n"));

  // An info that is no map reads as an empty one: no user, host or platform.
  for (const char* info : {R"(["a"])", R"("text")"}) {
    auto bare = PeerPayload::fromJson(Json::parse(std::string(R"({"id":"9","info":)") + info + "}"));
    ASSERT_TRUE(bare);
    const Peer shown = bare->toPeer();
    EXPECT_EQ(shown.id, QStringLiteral("9"));
    EXPECT_TRUE(shown.username.isEmpty());
    EXPECT_TRUE(shown.hostname.isEmpty());
    EXPECT_TRUE(shown.platform.isEmpty());
  }
}

TEST(AccountRecords, ProfileRuleAndItsLabel) {
  auto profile = AbProfile::fromJson(Json::parse(R"({"guid":"g","name":"team","info":{"x":1}})"));
  ASSERT_TRUE(profile);
  EXPECT_EQ(profile->rule, 0);
  EXPECT_EQ(profile->info, Json::parse(R"({"x":1})"));
  const auto translate = [](const QString& text) -> QString { return QStringLiteral("<") + text + u'>'; };
  EXPECT_EQ(share_rule::desc(profile->rule, translate), QStringLiteral("0"));
  EXPECT_EQ(share_rule::desc(share_rule::kRead, translate), QStringLiteral("<Read-only>"));
  EXPECT_EQ(share_rule::desc(share_rule::kReadWrite, translate), QStringLiteral("<Read/Write>"));
  EXPECT_EQ(share_rule::desc(share_rule::kFullControl, translate), QStringLiteral("<Full Control>"));
}

TEST(AccountRecords, LoginRequestLeavesOutWhatItDoesNotCarry) {
  LoginRequest code;
  code.username = QStringLiteral("bob");
  code.id = QStringLiteral("111");
  code.uuid = QStringLiteral("u");
  code.type = LoginRequest::kCodeLogin;
  code.verificationCode = QStringLiteral("123456");
  code.secret = QStringLiteral("s");
  EXPECT_EQ(code.toJson(QStringLiteral(R"({"os":"linux"})")).dump(),
            R"({"username":"bob","id":"111","uuid":"u","autoLogin":true,"type":"email_code",)"
            R"("verificationCode":"123456","secret":"s","deviceInfo":{"os":"linux"}})");

  LoginRequest password;
  password.username = QStringLiteral("ana");
  password.password = QStringLiteral("pw");
  password.type = LoginRequest::kAccountLogin;
  // Device facts that are no object go as an empty one.
  EXPECT_EQ(password.toJson(QStringLiteral("[1]")).dump(),
            R"({"username":"ana","password":"pw","id":"","uuid":"","autoLogin":true,"type":"account","deviceInfo":{}})");
}

TEST(AccountRecords, LoginReplyWithAndWithoutUser) {
  auto reply = LoginResponse::fromJson(Json::parse(
      R"({"access_token":"t","type":"access_token","user":{"name":"ana","email":"a@x"}})"));
  ASSERT_TRUE(reply);
  EXPECT_EQ(reply->accessToken, QStringLiteral("t"));
  ASSERT_TRUE(reply->user);
  EXPECT_EQ(reply->user->email, QStringLiteral("a@x"));

  auto check = LoginResponse::fromJson(Json::parse(R"({"type":"email_check","tfa_type":null,"secret":"s","user":null})"));
  ASSERT_TRUE(check);
  EXPECT_FALSE(check->tfaType);
  EXPECT_FALSE(check->user);
  EXPECT_EQ(check->secret, QStringLiteral("s"));
}

TEST(AccountRecords, EnumerationsHaveTheirDottedTextForms) {
  const std::pair<QString, const char*> cases[] = {
      {toString(UserStatus::kDisabled), "UserStatus.kDisabled"},
      {toString(UserStatus::kNormal), "UserStatus.kNormal"},
      {toString(UserStatus::kUnverified), "UserStatus.kUnverified"},
      {toString(ForcePullAb::listAndCurrent), "ForcePullAb.listAndCurrent"},
      {toString(ForcePullAb::current), "ForcePullAb.current"},
      {toString(UpdateEvent::online), "UpdateEvent.online"},
      {toString(UpdateEvent::load), "UpdateEvent.load"},
      {toString(PeerTabIndex::recent), "PeerTabIndex.recent"},
      {toString(PeerTabIndex::fav), "PeerTabIndex.fav"},
      {toString(PeerTabIndex::lan), "PeerTabIndex.lan"},
      {toString(PeerTabIndex::ab), "PeerTabIndex.ab"},
      {toString(PeerTabIndex::group), "PeerTabIndex.group"},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(text, QString::fromUtf8(expected));
  EXPECT_EQ(static_cast<int>(PeerTabIndex::group), 4);
}

TEST(AccountRecords, UserDisplayNameGivenAsStoredUnlessBlank) {
  UserPayload user;
  user.name = QStringLiteral("ana");
  user.displayName = QStringLiteral("  ");
  EXPECT_EQ(user.displayNameOrName(), QStringLiteral("ana"));
  user.displayName = QStringLiteral(" Ana ");
  EXPECT_EQ(user.displayNameOrName(), QStringLiteral(" Ana "));
}

TEST(AccountRecords, RequestExceptionTextForm) {
  EXPECT_EQ((RequestException{401, QStringLiteral("Invalid token")}.toString()),
            QStringLiteral("RequestException, statusCode: 401, error: Invalid token"));
  EXPECT_EQ((AccountError{QStringLiteral("no answer")}.toString()), QStringLiteral("no answer"));
}

}  // namespace
}  // namespace marovane::ui
