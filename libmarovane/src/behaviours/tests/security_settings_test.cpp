// What the Security settings reach of the stand-in core: the change of ID as a job with its
// status, two-factor enrolment with RFC 6238 codes, the bot, and the trusted devices of the
// daemon's grant store, with every secret sealed on disk and kept out of the journal.

#include <QDirIterator>
#include <QFile>
#include <chrono>
#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <set>

#include "generated_bridge/marovane_impl.h"
#include "libmarovane_behaviour_controls.h"
#include "libmarovane_test_controls.h"
#include "models/platform_model/platform_ffi.h"
#include "password_security/totp.h"
#include "window_test_support.h"

namespace marovane::ui::testing {
namespace {

using bridge::MarovaneImpl;
using namespace Qt::StringLiterals;

constexpr const char* kSecret = "JBSWY3DPEHPK3PXPJBSWY3DPEHPK3PXP";
constexpr std::int64_t kDay = 86'400'000;

std::int64_t nowSeconds() {
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

std::string codeNow(const std::string& secret) {
  return vqx::password_security::totp_code(*vqx::password_security::decode_base32(secret), nowSeconds());
}

// A code that none of the steps around now gives.
std::string wrongCode(const std::string& secret) {
  const auto key = *vqx::password_security::decode_base32(secret);
  std::set<std::string> right;
  for (int step = -2; step <= 2; ++step) right.insert(vqx::password_security::totp_code(key, nowSeconds() + step * 30));
  for (int candidate = 0;; ++candidate) {
    std::string code = std::to_string(100000 + candidate);
    if (!right.contains(code)) return code;
  }
}

class SecuritySettingsTest : public StandinWindowTest {
 protected:
  void start(const std::string& configuration) {
    const auto path = home() / "standin.json";
    std::ofstream(path) << configuration;
    ::setenv("MAROVANE_STANDIN_CONFIG", path.c_str(), 1);
    journalFile = home() / "journal.jsonl";
    ::setenv("MAROVANE_STANDIN_JOURNAL", journalFile.c_str(), 1);
    mvtest_restart_core();
    core = &openWindow(u"main"_s, DesktopType::main).platformFFI().ffiBind();
  }
  void TearDown() override {
    ::unsetenv("MAROVANE_STANDIN_CONFIG");
    ::unsetenv("MAROVANE_STANDIN_JOURNAL");
    StandinWindowTest::TearDown();
  }
  // The status of the change of ID once it is final.
  QString changeId(const QString& id) {
    await(core->mainChangeId(id));
    QString status = await(core->mainGetAsyncStatus());
    for (int round = 0; status == u" "_s && round < 100000; ++round) status = await(core->mainGetAsyncStatus());
    return status;
  }
  // Whether any file under HOME but the test's own configuration holds the text as it is.
  bool onDisk(const std::string& text) const {
    for (QDirIterator it(QString::fromStdString(home().string()), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
         it.hasNext();) {
      QFile file(it.next());
      if (file.fileName().endsWith(u"/standin.json"_s)) continue;
      if (file.open(QIODevice::ReadOnly) && file.readAll().contains(QByteArray::fromStdString(text))) return true;
    }
    return false;
  }
  void enrolTwoFactor() {
    const QString uri = await(core->mainGenerate2Fa());
    ASSERT_TRUE(uri.contains(u"secret="_s + QString::fromLatin1(kSecret))) << uri.toStdString();
    ASSERT_TRUE(await(core->mainVerify2Fa(QString::fromStdString(codeNow(kSecret)))));
  }
  nlohmann::json devices() { return nlohmann::json::parse(await(core->mainGetTrustedDevices()).toStdString())["devices"]; }

  MarovaneImpl* core = nullptr;
  std::filesystem::path journalFile;
};

TEST_F(SecuritySettingsTest, ChangingTheIdAppliesTheRulesRefusesATakenIdAndKeepsTheNewOne) {
  start(R"({"taken-ids": ["taken_id"]})");
  const QString before = await(core->mainGetMyId());
  const std::pair<const char*, const char*> refused[] = {
      {"1abcdef", "Invalid ID"}, {"abc", "Invalid ID"}, {"abc.def", "Invalid ID"},
      {"abcdefghijklmnopq", "Invalid ID"}, {"taken_id", "Not available"}};
  for (const auto& [id, reason] : refused) {
    EXPECT_EQ(changeId(QString::fromUtf8(id)), QString::fromUtf8(reason)) << id;
    EXPECT_EQ(await(core->mainGetMyId()), before) << id;
  }
  EXPECT_EQ(changeId(u" abc_def1 "_s), QString());
  EXPECT_EQ(await(core->mainGetMyId()), u"abc_def1"_s);
  // The new ID is this device's from now on, also for a process started later.
  mvtest_restart_core();
  EXPECT_EQ(await(core->mainGetMyId()), u"abc_def1"_s);
}

TEST_F(SecuritySettingsTest, TwoFactorLoginIsSetUpByTheRightCodeOnlyAndStoredSealed) {
  start(std::string(R"({"2fa-secret": ")") + kSecret + R"("})");
  EXPECT_FALSE(core->mainHasValid2FaSync().value_or(true));
  const QString uri = await(core->mainGenerate2Fa());
  EXPECT_TRUE(uri.startsWith(u"otpauth://totp/"_s)) << uri.toStdString();
  EXPECT_TRUE(uri.contains(u"?secret="_s + QString::fromLatin1(kSecret) + u"&issuer="_s)) << uri.toStdString();
  EXPECT_FALSE(await(core->mainVerify2Fa(QString::fromStdString(wrongCode(kSecret)))));
  EXPECT_FALSE(core->mainHasValid2FaSync().value_or(true));
  EXPECT_TRUE(await(core->mainGetOption(u"2fa"_s)).isEmpty());

  const std::string code = codeNow(kSecret);
  EXPECT_TRUE(await(core->mainVerify2Fa(QString::fromStdString(code))));
  EXPECT_TRUE(core->mainHasValid2FaSync().value_or(false));
  const QString stored = await(core->mainGetOption(u"2fa"_s));
  EXPECT_TRUE(stored.startsWith(u"00"_s)) << "sealed to this machine";
  EXPECT_FALSE(onDisk(kSecret));
  // The set-up is over: the same code sets nothing up again.
  EXPECT_FALSE(await(core->mainVerify2Fa(QString::fromStdString(code))));

  await(core->mainSetOption(u"2fa"_s, QString()));
  EXPECT_FALSE(core->mainHasValid2FaSync().value_or(true));
  std::ifstream journal(journalFile);
  const std::string lines((std::istreambuf_iterator<char>(journal)), std::istreambuf_iterator<char>());
  EXPECT_NE(lines.find("main_verify2fa"), std::string::npos);
  EXPECT_EQ(lines.find(code), std::string::npos);
  EXPECT_EQ(lines.find(kSecret), std::string::npos);
}

TEST_F(SecuritySettingsTest, EachEnrolmentWithoutAFixedSecretHasANewOneOfTwentyBytes) {
  start("{}");
  const QString first = await(core->mainGenerate2Fa());
  const QString second = await(core->mainGenerate2Fa());
  const auto secretOf = [](const QString& uri) { return uri.section(u"secret="_s, 1).section(u'&', 0, 0).toStdString(); };
  ASSERT_EQ(secretOf(first).size(), 32U);
  EXPECT_EQ(vqx::password_security::decode_base32(secretOf(first))->size(), 20U);
  EXPECT_NE(secretOf(first), secretOf(second));
  // Only the latest set-up's secret counts.
  EXPECT_FALSE(await(core->mainVerify2Fa(QString::fromStdString(codeNow(secretOf(first))))));
  EXPECT_TRUE(await(core->mainVerify2Fa(QString::fromStdString(codeNow(secretOf(second))))));
}

TEST_F(SecuritySettingsTest, ABotTokenOfTheRightShapeIsStoredSealed) {
  start("{}");
  const std::pair<const char*, const char*> tokens[] = {
      {"", "invalid_bot_token"}, {"12345", "invalid_bot_token"}, {"abc:defghijklmnopqrstuvwxyz0123456789", "invalid_bot_token"},
      {"123456789:short", "invalid_bot_token"}};
  for (const auto& [token, answer] : tokens) {
    EXPECT_EQ(await(core->mainVerifyBot(QString::fromUtf8(token))), QString::fromUtf8(answer)) << token;
  }
  EXPECT_FALSE(core->mainHasValidBotSync().value_or(true));
  const std::string token = "123456789:AAHdqTcvCH1vGWJxfSeofSAs0K5PALDsaw";
  EXPECT_EQ(await(core->mainVerifyBot(QString::fromStdString(token))), QString());
  EXPECT_TRUE(core->mainHasValidBotSync().value_or(false));
  EXPECT_TRUE(await(core->mainGetOption(u"bot"_s)).startsWith(u"00"_s));
  EXPECT_FALSE(onDisk(token));
  await(core->mainSetOption(u"bot"_s, QString()));
  EXPECT_FALSE(core->mainHasValidBotSync().value_or(true));
}

TEST_F(SecuritySettingsTest, TrustedDevicesAreListedRemovedRenewedAndClearedInTheGrantStore) {
  start(std::string(R"({"2fa-secret": ")") + kSecret + R"(", "trusted-devices": [
      {"id": "111", "name": "ana", "platform": "Mac OS", "expires_in_ms": 259200000},
      {"id": "222", "name": "bob", "platform": "Windows", "expires_in_ms": 0},
      {"id": "333", "name": "cy", "platform": "Linux", "expires_in_ms": 86400000}]})");
  enrolTwoFactor();
  nlohmann::json listed = devices();
  ASSERT_EQ(listed.size(), 3U);
  // Oldest first, as the store keeps them; each with its record ID of 32 bytes.
  EXPECT_EQ(listed[0]["id"], "111");
  EXPECT_EQ(listed[1]["expires_at"], 0);
  EXPECT_EQ(listed[2]["record_id"].size(), 32U);
  const std::int64_t now = std::chrono::duration_cast<std::chrono::milliseconds>(
                               std::chrono::system_clock::now().time_since_epoch())
                               .count();
  EXPECT_NEAR(double(listed[0]["expires_at"].get<std::int64_t>() - now), double(3 * kDay), 60'000.0);

  await(core->mainRemoveTrustedDevices(QString::fromStdString(nlohmann::json::array({listed[1]["record_id"]}).dump())));
  listed = devices();
  ASSERT_EQ(listed.size(), 2U);
  EXPECT_EQ(listed[1]["id"], "333");

  // Renewed for the trust duration in force (90 days unless chosen).
  await(core->mainRenewTrustedDevices(QString::fromStdString(nlohmann::json::array({listed[1]["record_id"]}).dump())));
  EXPECT_NEAR(double(devices()[1]["expires_at"].get<std::int64_t>() - now), double(90 * kDay), 60'000.0);
  // A shorter duration bounds every trust at once.
  await(core->mainSetOption(u"trusted-device-expiration-days"_s, u"1"_s));
  EXPECT_NEAR(double(devices()[1]["expires_at"].get<std::int64_t>() - now), double(kDay), 60'000.0);

  for (const char* bad : {"not json", "[[1,2]]", "[[300]]", "{}"}) {
    EXPECT_THROW(await(core->mainRemoveTrustedDevices(QString::fromLatin1(bad))), std::exception) << bad;
  }
  await(core->mainClearTrustedDevices());
  EXPECT_TRUE(devices().empty());
}

TEST_F(SecuritySettingsTest, ChangingTheSecondFactorRevokesTheTrustedDevices) {
  start(std::string(R"({"2fa-secret": ")") + kSecret + R"(", "trusted-devices": [
      {"id": "111", "name": "ana", "platform": "Mac OS", "expires_in_ms": 0}]})");
  enrolTwoFactor();
  ASSERT_EQ(devices().size(), 1U);
  await(core->mainSetOption(u"2fa"_s, QString()));
  EXPECT_TRUE(devices().empty()) << "the grants went with the setting they were made under";
  enrolTwoFactor();
  EXPECT_TRUE(devices().empty());
}

}  // namespace
}  // namespace marovane::ui::testing
