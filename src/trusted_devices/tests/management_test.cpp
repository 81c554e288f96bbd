#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ipc/json/codec.h"
#include "ipc/json/writer.h"
#include "trusted_devices/digest.h"
#include "trusted_devices/management.h"
#include "trusted_devices/tests/grants_fixture.h"
#include "vqx_common/testing/log_capture.h"

namespace marovane::trusted_devices {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;
using testing::kNow;
using vqx::config::Config;
namespace command = ipc::trusted_device;

constexpr std::int64_t kThirtyDays = 30 * kMillisPerDay;
constexpr const char* kRefreshTheList = "Trusted device expired or was revoked; refresh the list";
const std::vector<std::string> kTargets = {"libmarovane::trusted_devices", "libmarovane::trusted_devices::storage",
                                           "libmarovane::trusted_devices::policy"};

// The reply's text: "Done", the device list, or the error.
std::string run(const ipc::TrustedDeviceCommand& request) {
  const auto reply = run_trusted_device_job(request);
  if (!reply) return "error: " + reply.error();
  if (std::holds_alternative<command::Done>(*reply)) return "Done";
  return std::get<command::Devices>(*reply).c;
}

std::string id_json(const Bytes32& id) {
  ipc::json::Writer writer;
  ipc::json::Codec<Bytes32>::write(writer, id);
  return writer.take();
}

Bytes32 id_of(std::uint8_t byte) { return sha256(Bytes32{byte}); }

class ManagementTest : public testing::GrantsFixture {
 protected:
  void SetUp() override {
    GrantsFixture::SetUp();
    clear_without_scope_throttle().reset();
    Config::set_options({{"2fa", "otp"}, {"trusted-device-expiration-days", "7"}});
  }
  void TearDown() override {
    clear_without_scope_throttle().reset();
    GrantsFixture::TearDown();
  }
};

TEST_F(ManagementTest, ListShowsEachValidRecordIdOnceOldestFirstAndPrunesTheRest) {
  store_grants({
      device(1, kNow - 1000, 0, 7),             // the first of origin 7
      device(2, kNow - 5000, kNow + 1000),      // the oldest
      device(3, kNow - 3000, kNow - 1),         // expired
      device(4, kNow - 500, kNow + 1000, 7),    // origin 7 again
  });
  vqx::config::testing::LogCapture log(kTargets);

  const std::string expected =
      R"({"devices":[{"expires_at":)" + std::to_string(kNow + 1000) +
      R"(,"id":"id2","name":"name2","platform":"Mac","record_id":)" + id_json(id_of(2)) + R"(,"time":)" +
      std::to_string(kNow - 5000) + R"(},{"expires_at":0,"id":"id1","name":"name1","platform":"Mac","record_id":)" +
      id_json(id_of(7)) + R"(,"time":)" + std::to_string(kNow - 1000) + "}]}";
  EXPECT_EQ(run(command::List{}), expected);
  EXPECT_EQ(stored().records.size(), 3U);  // the expired one is gone from the store
  for (const auto& line : log.texts()) EXPECT_THAT(line, Not(HasSubstr("name")));
}

TEST_F(ManagementTest, AnEmptyStoreListsNothingAndClearWritesNothing) {
  put_settings_out_of_sync();
  const std::string file = vqx::config::testing::read_file(config2_path());
  EXPECT_EQ(run(command::List{}), R"({"devices":[]})");
  EXPECT_EQ(run(command::Clear{}), "Done");
  EXPECT_EQ(vqx::config::testing::read_file(config2_path()), file);
}

TEST_F(ManagementTest, ListRefusesGrantsOfAnotherScope) {
  store_grants({device(1, kNow - 1000, 0)}, Bytes32{9});
  EXPECT_EQ(run(command::List{}), std::string("error: ") + kGrantsOutOfSync);
}

TEST_F(ManagementTest, RemoveDropsEveryRecordOfTheIdsAndWritesOnlyWhenOneMatched) {
  store_grants({device(1, kNow - 1000, 0, 7), device(2, kNow - 900, 0), device(3, kNow - 800, 0, 7)});
  const std::string before = stored_text();
  EXPECT_EQ(run(command::Remove{{id_of(99)}}), "Done");
  EXPECT_EQ(run(command::Remove{{}}), "Done");
  EXPECT_EQ(stored_text(), before);

  EXPECT_EQ(run(command::Remove{{id_of(7)}}), "Done");
  const Grants after = stored();
  ASSERT_EQ(after.records.size(), 1U);
  EXPECT_EQ(after.records[0].verifier, Bytes32{2});
}

TEST_F(ManagementTest, RenewRefusesWithoutWriting) {
  struct Case {
    const char* name;
    OptionMap options;
    std::vector<ipc::RecordId> ids;
    std::string error;
  };
  const std::vector<Case> cases = {
      {"unknown id", {{"2fa", "otp"}}, {id_of(1), id_of(99)}, kRefreshTheList},
      {"expired id", {{"2fa", "otp"}}, {id_of(2)}, kRefreshTheList},
      {"never expires", {{"2fa", "otp"}, {"trusted-device-expiration-days", "0"}}, {id_of(1)},
       "Trusted devices are configured to never expire"},
      {"no 2fa", {}, {id_of(1)}, "Trusted devices require two-factor authentication to be enabled"},
      {"trusted devices off", {{"2fa", "otp"}, {"enable-trusted-devices", "N"}}, {id_of(1)},
       "Trusted devices require two-factor authentication to be enabled"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Config::set_options(c.options);
    const Grants before = store_grants({device(1, kNow - 1000, kNow + kThirtyDays), device(2, kNow - 1000, kNow - 1)});
    EXPECT_EQ(run(command::Renew{c.ids}), "error: " + c.error);
    // Pruning the expired grant on the way may be stored; no expiry changes.
    const Grants after = stored();
    ASSERT_FALSE(after.records.empty());
    EXPECT_EQ(after.records[0], before.records[0]);
    if (after.records.size() > 1) {
      EXPECT_EQ(after.records[1], before.records[1]);
    }
  }

  poison_storage_lock();
  EXPECT_EQ(run(command::Renew{{}}), "error: Select at least one trusted device");
  EXPECT_EQ(run(command::Renew{{id_of(1)}}), std::string("error: ") + kStorageLockPoisoned);
}

TEST_F(ManagementTest, RenewRestartsThePeriodOfTheListedRecords) {
  store_grants({device(1, kNow - 1000, kNow + kThirtyDays), device(2, kNow - 1000, kNow + 1000)});
  EXPECT_EQ(run(command::Renew{{id_of(1)}}), "Done");
  const Grants after = stored();
  ASSERT_EQ(after.records.size(), 2U);
  EXPECT_EQ(after.records[0].info.expires_at, kNow + 604'800'000);  // moved forward to it
  EXPECT_EQ(after.records[1].info.expires_at, kNow + 1000);
}

TEST_F(ManagementTest, ClearWithUnreadableSettingsRevokesWithoutAScope) {
  store_grants({device(1, kNow - 1000, 0)});
  put_settings_out_of_sync();
  vqx::config::testing::LogCapture log({"libmarovane::trusted_devices"});
  const std::string warning =
      std::string("Cannot read trusted-device authentication settings; revoking grants without an authentication "
                  "scope: ") + kAuthSettingsOutOfSync;

  EXPECT_EQ(run(command::Clear{}), "Done");
  monotonic_.advance(std::chrono::seconds(29));
  EXPECT_EQ(run(command::Clear{}), "Done");
  monotonic_.advance(std::chrono::seconds(1));
  EXPECT_EQ(run(command::Clear{}), "Done");
  EXPECT_THAT(log.problems(), ElementsAre(warning, warning + " (x2)"));

  const Grants after = stored();
  EXPECT_THAT(after.records, IsEmpty());
  EXPECT_FALSE(after.scope);

  vqx::config::config2_record().write([](vqx::config::Config2& record) { record.options["2fa"] = "otp"; });
  EXPECT_EQ(run(command::List{}), std::string("error: ") + kGrantsOutOfSync);
}

TEST_F(ManagementTest, ClearBindsTheEmptySetToTheCurrentScope) {
  store_grants({device(1, kNow - 1000, 0)});
  EXPECT_EQ(run(command::Clear{}), "Done");
  const Grants after = stored();
  EXPECT_THAT(after.records, IsEmpty());
  EXPECT_NE(after.generation, Bytes32{0xAA});
  EXPECT_EQ(after.scope, current_scope());
  EXPECT_EQ(run(command::List{}), R"({"devices":[]})");
}

}  // namespace
}  // namespace marovane::trusted_devices
