#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ipc/channel/dispatcher/password_checks.h"
#include "trusted_devices/credential_changes.h"
#include "trusted_devices/tests/grants_fixture.h"

namespace marovane::trusted_devices {
namespace {

using ::testing::IsEmpty;
using testing::kNow;
using vqx::config::Config;

class CredentialChangesTest : public testing::GrantsFixture {
 protected:
  // The revoked set: no records, a fresh generation, bound to the settings now in force.
  void expect_revoked_and_rebound(const Bytes32& old_scope) {
    const Grants after = stored();
    EXPECT_THAT(after.records, IsEmpty());
    EXPECT_NE(after.generation, Bytes32{0xAA});
    ASSERT_TRUE(after.scope);
    EXPECT_EQ(*after.scope, current_scope());
    EXPECT_NE(*after.scope, old_scope);
  }

  static bool salt_differs(const std::string& salt) { return salt != Config::get_password_storage_and_salt().salt; }
};

TEST_F(CredentialChangesTest, ANewSaltRevokesAndTheSameSaltTakesNoLock) {
  Config::set_salt("first");
  const Bytes32 old_scope = current_scope();
  store_grants({device(1, kNow - 1000, 0)});

  EXPECT_EQ(set_salt_with_grants("second", salt_differs("second")), std::nullopt);
  EXPECT_EQ(Config::get_password_storage_and_salt().salt, "second");
  expect_revoked_and_rebound(old_scope);

  const Grants kept = store_grants({device(2, kNow - 1000, 0)});
  poison_storage_lock();
  EXPECT_EQ(set_salt_with_grants("second", salt_differs("second")), std::nullopt);
  EXPECT_EQ(stored(), kept);
  EXPECT_EQ(set_salt_with_grants("third", salt_differs("third")), kStorageLockPoisoned);
  EXPECT_EQ(Config::get_password_storage_and_salt().salt, "second");
}

TEST_F(CredentialChangesTest, ASaltThatAHashedPasswordRefusesFailsAndKeepsTheGrants) {
  Config::set_salt("first");
  ASSERT_TRUE(Config::set_permanent_password("Secret-1"));
  const std::string refusal = "Refusing to set salt because permanent password is hashed";
  EXPECT_EQ(set_salt_with_grants("second", salt_differs("second")), refusal);
  EXPECT_EQ(Config::get_password_storage_and_salt().salt, "first");

  const Grants kept = store_grants({device(1, kNow - 1000, 0)});
  EXPECT_EQ(set_salt_with_grants("second", salt_differs("second")), refusal);
  EXPECT_EQ(stored(), kept);
  EXPECT_EQ(Config::get_password_storage_and_salt().salt, "first");
  // The salt on record is no change at all.
  EXPECT_EQ(set_salt_with_grants("first", salt_differs("first")), std::nullopt);
  EXPECT_EQ(stored(), kept);
}

TEST_F(CredentialChangesTest, APasswordSetOverAStoredOneAlwaysRevokes) {
  ASSERT_TRUE(Config::set_permanent_password("Secret-1"));
  for (const char* password : {"Secret-1", "Secret-2"}) {
    SCOPED_TRACE(password);
    store_grants({device(1, kNow - 1000, 0)});
    const auto set = set_permanent_password_with_grants(password, ipc::check_permanent_password(password));
    ASSERT_TRUE(set) << set.error();
    EXPECT_TRUE(Config::has_permanent_password());
    const Grants after = stored();
    EXPECT_THAT(after.records, IsEmpty());
    EXPECT_NE(after.generation, Bytes32{0xAA});
    ASSERT_TRUE(after.scope);
    EXPECT_EQ(*after.scope, current_scope());
  }
}

TEST_F(CredentialChangesTest, WithoutGrantsOnlyTheValueChangesAndOutOfSyncSettingsRefuseIt) {
  EXPECT_EQ(set_salt_with_grants("plain", salt_differs("plain")), std::nullopt);
  EXPECT_EQ(Config::get_password_storage_and_salt().salt, "plain");
  EXPECT_EQ(stored_text(), "");

  store_grants({device(1, kNow - 1000, 0)});
  const std::string grants = stored_text();
  put_settings_out_of_sync();
  EXPECT_EQ(set_salt_with_grants("other", true), kAuthSettingsOutOfSync);
  const auto password = set_permanent_password_with_grants("Secret-9", true);
  ASSERT_FALSE(password);
  EXPECT_EQ(password.error(), kAuthSettingsOutOfSync);
  EXPECT_EQ(Config::get_password_storage_and_salt().salt, "plain");
  EXPECT_FALSE(Config::has_permanent_password());
  EXPECT_EQ(stored_text(), grants);
}

}  // namespace
}  // namespace marovane::trusted_devices
