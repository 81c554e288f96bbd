#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "config/config.h"
#include "config/config_record.h"
#include "config/paths.h"
#include "config/trusted_device_grants.h"
#include "trusted_devices/grants.h"
#include "trusted_devices/storage/auth_settings.h"
#include "trusted_devices/storage/grant_store.h"
#include "trusted_devices/storage/storage_lock.h"
#include "trusted_devices/tests/store_fakes.h"
#include "vqx_common/testing/config_test_home.h"

namespace marovane::trusted_devices::testing {

inline constexpr std::int64_t kNow = 1'700'000'000'000;

// A configuration home with the clocks and the random source under the test's control, and
// helpers to store grants bound to the settings in force.
class GrantsFixture : public vqx::config::testing::ConfigTestHome {
 protected:
  void SetUp() override {
    ConfigTestHome::SetUp();
    vqx::config::set_monotonic_clock(&monotonic_);
    set_wall_clock(&wall_);
    set_random_source(&random_);
  }
  void TearDown() override {
    TrustedDeviceStorageLockTesting::clear_poison(trusted_device_storage_lock());
    set_random_source(nullptr);
    set_wall_clock(nullptr);
    vqx::config::set_monotonic_clock(nullptr);
    ConfigTestHome::TearDown();
  }

  static std::filesystem::path config2_path() { return vqx::config::config_file_path(vqx::config::kConfig2Suffix); }

  static Bytes32 current_scope() {
    auto settings = read_trusted_device_auth_settings();
    EXPECT_TRUE(settings) << settings.error();
    return settings ? settings->scope : Bytes32{};
  }

  // A grant valid from kNow - 1000 until `expires_at`; its record id comes from `origin` when
  // given, else from the verifier.
  static Record device(std::uint8_t verifier, std::int64_t time, std::optional<std::int64_t> expires_at,
                       std::optional<std::uint8_t> origin = std::nullopt) {
    Record record;
    record.verifier = Bytes32{verifier};
    record.info = {time, expires_at, "id" + std::to_string(verifier), "name" + std::to_string(verifier), "Mac"};
    if (origin) record.origin = Bytes32{*origin};
    return record;
  }

  // Saves the records under `scope` (the current settings' scope when none is given).
  Grants store_grants(std::vector<Record> records, std::optional<Bytes32> scope = std::nullopt) {
    Grants grants;
    grants.scope = scope ? *scope : current_scope();
    grants.generation = Bytes32{0xAA};
    grants.records = std::move(records);
    EXPECT_EQ(grants.save(), std::nullopt);
    return grants;
  }

  static Grants stored() {
    auto loaded = Grants::load();
    EXPECT_TRUE(loaded) << loaded.error();
    return loaded ? *loaded : Grants{};
  }

  // The stored grant text as the file holds it, to tell that nothing was written.
  static std::string stored_text() {
    auto fields = vqx::config::load_trusted_device_grants();
    EXPECT_TRUE(fields);
    return fields ? fields->grants : std::string("unreadable");
  }

  // Memory and files disagree on "2fa" until the next store of Config2.
  static void put_settings_out_of_sync() {
    vqx::config::config2_record().write([](vqx::config::Config2& record) { record.options["2fa"] = "elsewhere"; });
  }

  static void poison_storage_lock() {
    EXPECT_THROW(
        {
          auto guard = lock_trusted_device_storage();
          if (guard) throw std::runtime_error("holder failed");
        },
        std::runtime_error);
  }

  FakeMonotonicClock monotonic_;
  FakeWallClock wall_{kNow};
  FakeRandom random_;
};

}  // namespace marovane::trusted_devices::testing
