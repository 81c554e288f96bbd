#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "config/config.h"
#include "config/config_record.h"
#include "config/key_pair.h"
#include "config/paths.h"
#include "config/settings_map.h"
#include "password_security/encrypt_secret.h"
#include "vqx_common/testing/config_test_home.h"
#include "vqx_common/testing/log_capture.h"
#include "vqx_common/testing/reset_hooks.h"

namespace vqx::config {
namespace {

using testing::ConfigTestHome;
using testing::LogCapture;
using testing::read_file;
using testing::WriteWatch;
using testing::write_file;
using ::testing::Contains;
using ::testing::HasSubstr;
using Macs = std::vector<device::LinkAddress>;

class Identity : public ConfigTestHome {
 protected:
  std::filesystem::path path() const { return config_file_path(""); }
  Config stored() const { return *read_config_file(path()); }
};

TEST_F(Identity, FreshHomeTakesItsIdFromTheFirstNonZeroMac) {
  struct Case {
    Macs macs;
    std::string id;
  };
  const std::vector<Case> cases = {
      {{{0, 0, 0, 0, 0, 0}, {0x3c, 0x22, 0xff, 0xff, 0xff, 0xff}, {0x3c, 0x22, 0x20, 0, 0, 2}}, "536870911"},
      {{{0xa4, 0x83, 0x20, 0x00, 0x00, 0x01}}, "1"},
      {{{1, 2, 3, 4, 5, 6, 7, 8}, {}, {0x02, 0x42, 0xac, 0x11, 0x00, 0x02}}, "202440706"},  // other lengths skipped
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    std::filesystem::remove(path());
    restart_process();
    id_source_->set_link_addresses(c.macs);
    LogCapture log;

    EXPECT_EQ(Config::get_id(), c.id);

    EXPECT_THAT(log.texts(), Contains("ID is invalid, generating new one"));
    EXPECT_THAT(log.texts(), Contains("Generated id " + c.id));
    const std::string file = read_file(path());
    EXPECT_THAT(file, HasSubstr("enc_id = '00"));
    EXPECT_FALSE(file.starts_with("id ") || file.find("\nid ") != std::string::npos) << file;
    restart_process();  // the sealed ID opens again: no new one
    LogCapture later;
    EXPECT_EQ(Config::get_id(), c.id);
    EXPECT_THAT(later.problems(), ::testing::IsEmpty());
  }
}

TEST_F(Identity, IdSealedForAnotherMachineIsReplaced) {
  id_source_->set_link_addresses(Macs{{0, 0, 0, 0, 0, 1}});
  ASSERT_EQ(Config::get_id(), "1");
  const std::string first_seal = stored().enc_id;

  // The same machine keeps its ID even when its interfaces change.
  id_source_->set_link_addresses(Macs{{0, 0, 0, 0, 0, 2}});
  restart_process();
  EXPECT_EQ(Config::get_id(), "1");
  EXPECT_EQ(stored().enc_id, first_seal);

  // A file taken to another machine does not open there: that machine makes its own ID.
  identity_->set_uid("another-machine-identifier");
  restart_process();
  EXPECT_EQ(Config::get_id(), "2");
  EXPECT_NE(stored().enc_id, first_seal);
}

TEST_F(Identity, HostNameGivesTheIdWhenTheBuildAllowsIt) {
  builtin_settings().set("allow-hostname-as-id", "Y");
  id_source_->set_host_name(Result<std::string, std::string>::success("My Mac"));
  EXPECT_EQ(Config::get_id(), "My-Mac");

  std::filesystem::remove(path());
  restart_process();
  id_source_->set_host_name(Result<std::string, std::string>::failure("Hostname not valid UTF-8"));
  id_source_->set_link_addresses(Macs{{0, 0, 0, 0, 0, 7}});
  LogCapture log;
  EXPECT_EQ(Config::get_id(), "7");
  EXPECT_THAT(log.texts(), Contains("Failed to get hostname, \"Hostname not valid UTF-8\", fallback to auto id"));
}

TEST_F(Identity, WithoutAnyIdSourceNothingIsStoredAndTheNextAskTriesAgain) {
  id_source_->set_link_addresses(Macs{{0, 0, 0, 0, 0, 0}});
  LogCapture log;
  EXPECT_EQ(Config::get_id(), "");
  int failures = 0;
  for (const std::string& line : log.texts()) failures += line == "Failed to generate new id";
  EXPECT_EQ(failures, 3);
  EXPECT_FALSE(std::filesystem::exists(path()));

  id_source_->set_link_addresses(Macs{{0, 0, 0, 0, 0, 9}});
  EXPECT_EQ(Config::get_id(), "9");
  EXPECT_TRUE(std::filesystem::exists(path()));
}

TEST_F(Identity, PlainIdFromAnOlderFileIsKeptAndSealed) {
  write_file(path(), "id = 'legacy-id'\n");
  EXPECT_EQ(Config::get_id(), "legacy-id");
  EXPECT_EQ(stored().id, "");
  restart_process();
  EXPECT_EQ(Config::get_id(), "legacy-id");
}

TEST_F(Identity, KeyPairIsMadeOnceAndStored) {
  const KeyPair first = get_key_pair();
  const KeyPair second = get_key_pair();
  EXPECT_EQ(first, second);
  ASSERT_EQ(first.secret_key.size(), 64u);
  ASSERT_EQ(first.public_key.size(), 32u);
  EXPECT_TRUE(std::equal(first.public_key.begin(), first.public_key.end(), first.secret_key.begin() + 32));

  wait_for_background_stores_for_tests();
  EXPECT_EQ(stored().key_pair, first);
  restart_process();
  EXPECT_EQ(get_key_pair(), first);
}

// The file keeps the ID sealed; the log shows it as every other line does, in the clear.
TEST_F(Identity, NewKeyPairIsLoggedWithTheIdInTheClear) {
  const std::string id = Config::get_id();
  ASSERT_FALSE(id.empty());
  restart_process();
  LogCapture log;
  (void)get_key_pair();
  wait_for_background_stores_for_tests();
  EXPECT_THAT(log.texts(), Contains("Generated new keypair for id: " + id));
}

TEST_F(Identity, ReplacingTheRecordStoresOnChangeAndDropsAStaleKeyPair) {
  const KeyPair cached = get_key_pair();
  wait_for_background_stores_for_tests();
  Config record = Config::get();
  const WriteWatch unchanged(path());
  EXPECT_EQ(Config::set(record).value_or(true), false);
  EXPECT_FALSE(unchanged.rewritten());
  EXPECT_EQ(get_key_pair(), cached);

  record.key_pair = {std::vector<std::uint8_t>(64, 1), std::vector<std::uint8_t>(32, 1)};
  LogCapture log;
  EXPECT_EQ(Config::set(record).value_or(false), true);
  EXPECT_THAT(log.texts(), Contains("key pair cache invalidated"));
  EXPECT_EQ(get_key_pair(), record.key_pair);
  EXPECT_EQ(stored().key_pair, record.key_pair);
}

TEST_F(Identity, KeyConfirmationWithdrawnEmptiesThePerKeyConfirmations) {
  Config record = Config::get();
  record.key_confirmed = true;
  record.keys_confirmed = {{"rs.example", true}};
  ASSERT_TRUE(Config::set(record).value_or(false));

  Config::set_key_confirmed(true);  // confirming again changes nothing
  EXPECT_EQ(Config::get().keys_confirmed.size(), 1u);
  Config::set_key_confirmed(false);
  EXPECT_FALSE(Config::get_key_confirmed());
  EXPECT_TRUE(stored().keys_confirmed.empty());

  record = Config::get();
  record.keys_confirmed = {{"rs.example", true}};
  ASSERT_TRUE(Config::set(record).value_or(false));
  const WriteWatch watch(path());
  Config::set_key_confirmed(false);  // already false: the map stays, nothing is written
  EXPECT_FALSE(watch.rewritten());
  EXPECT_EQ(Config::get().keys_confirmed.size(), 1u);
}

TEST_F(Identity, SingleFieldSettersOfTheSettingsRecordWriteOnlyOnChange) {
  Config::set_nat_type(ASYMMETRIC);
  EXPECT_EQ(Config::get_nat_type(), ASYMMETRIC);
  const WriteWatch watch(config_file_path("2"));
  Config::set_nat_type(ASYMMETRIC);
  EXPECT_FALSE(watch.rewritten());

  Config::set_unlock_pin("2468");
  EXPECT_EQ(Config::get_unlock_pin(), "2468");
  builtin_settings().set("disable-unlock-pin", "Y");
  EXPECT_EQ(Config::get_unlock_pin(), "");
  Config::set_unlock_pin("1357");
  builtin_settings().clear();
  EXPECT_EQ(Config::get_unlock_pin(), "2468");
}

}  // namespace
}  // namespace vqx::config
