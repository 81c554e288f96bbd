#include "fingerprint/device_fingerprint.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include "config/config.h"
#include "device/device_facts.h"
#include "fingerprint/fingerprint_key.h"
#include "process/tool_paths.h"
#include "vqx_common/testing/config_test_home.h"
#include "vqx_common/testing/fake_command_runner.h"

namespace vqx::fingerprint {
namespace {

using device::DeviceFacts;
using process::CommandResult;
using process::FakeCommandRunner;
using process::Tool;
using process::tool_path;

// Expected values below come from independent tools (SHA-512 and AES-128-ECB of the
// command-line crypto utilities), not from this code.
constexpr const char* kEmptyDigest =
    "cf83e1357eefb8bdf1542850d66d8007d620e4050b5715dc83f4a921d36ce9ce"
    "47d0d13c5d85f2b0ff8318d2877eec2f63b931bd47417a81a538327af927da3e";
constexpr const char* kFactsDigest =  // eol through arch of the machine below
    "288d30d968973b47152c5570114dbac63735fd7538d6f038897956c321dc808f"
    "298be71e5372a4a500c8f377660c4ba9bba433247d9eb43f4f95ed0e8c9e849e";
constexpr const char* kOtherBrandDigest =
    "3ceb07e3596af0448a204a43c58bd2e0f8d238a72effc9d6eb497b0b52a16688"
    "0db7738fa9476d1d69e2805a0de6cb7c0b9d6cd25817d1f58625dc3796b69a64";
constexpr const char* kIdBlock = "3303d7b64e2cb4df6749eaa544ebf42d";              // "123456789       "
constexpr const char* kCommandMacBlock = "ea097c5d3b0db2e393d96eeb40098c67";      // "a483e70102030000"
constexpr const char* kInterfaceListMacBlock = "8631bde7b51c0aeb7094555cd1fee41d";  // "A483E70102030000"
constexpr const char* kZeroBlock = "261a190725ade223f6b04df18de18a09";

const std::vector<std::string> kAllFacts(device::kDeviceFactNames.begin(), device::kDeviceFactNames.end());

std::string hex(const std::vector<std::uint8_t>& bytes) {
  std::string text;
  for (const auto b : bytes) text += fmt::format("{:02x}", b);
  return text;
}

class FixedSystem final : public device::SystemInfo {
 public:
  explicit FixedSystem(std::string brand) : brand_(std::move(brand)) {}
  std::vector<device::ProcessorInfo> processors() const override {
    return std::vector<device::ProcessorInfo>(12, {brand_, 2600});
  }
  std::optional<std::uint64_t> physical_core_count() const override { return 6; }
  std::string os_product_version() const override { return {}; }

 private:
  std::string brand_;
};

// A machine with a nine-digit ID whose default route runs through en0 with the address
// a4:83:e7:01:02:03; `route_works` false leaves the interface list to decide.
DeviceFacts machine(const std::string& brand, bool route_works) {
  const FixedSystem system(brand);
  FakeCommandRunner runner;
  if (route_works) {
    runner.answer(tool_path(Tool::Route), {"-n", "get", "default"},
                  CommandResult::exited(0, "   route to: default\n  interface: en0\n"));
    runner.answer(tool_path(Tool::NetworkSetup), {"-getmacaddress", "en0"},
                  CommandResult::exited(0, "Ethernet Address: a4:83:e7:01:02:03 (Device: en0)\n"));
  }
  const auto links = [] {
    return std::optional<std::vector<device::LinkAddress>>({{0, 0, 0, 0, 0, 0}, {0xa4, 0x83, 0xe7, 0x01, 0x02, 0x03}});
  };
  return device::gather_device_facts({[] { return "123456789"; }, system, runner, links});
}

TEST(DeviceFingerprint, StandardListDigestsTheFactsAndEncryptsIdAndAddress) {
  const DeviceFacts facts = machine("Intel(R) Core(TM) i7-9750H CPU @ 2.60GHz", true);
  EXPECT_EQ(hex(build_device_fingerprint(facts, kAllFacts, kDefaultFingerprintKey)),
            std::string(kFactsDigest) + kIdBlock + kCommandMacBlock);
}

TEST(DeviceFingerprint, InterfaceListAddressChangesOnlyTheLastBlock) {
  const DeviceFacts facts = machine("Intel(R) Core(TM) i7-9750H CPU @ 2.60GHz", false);
  EXPECT_EQ(hex(build_device_fingerprint(facts, kAllFacts, kDefaultFingerprintKey)),
            std::string(kFactsDigest) + kIdBlock + kInterfaceListMacBlock);
}

TEST(DeviceFingerprint, ProcessorBrandChangesOnlyTheDigest) {
  const DeviceFacts facts = machine("Other CPU", true);
  EXPECT_EQ(hex(build_device_fingerprint(facts, kAllFacts, kDefaultFingerprintKey)),
            std::string(kOtherBrandDigest) + kIdBlock + kCommandMacBlock);
}

TEST(DeviceFingerprint, SplitsShortFactTextsIntoTheTwoBlocks) {
  const DeviceFacts facts = machine("Intel(R) Core(TM) i7-9750H CPU @ 2.60GHz", true);
  const struct {
    std::vector<std::string> names;
    std::string bytes;
  } cases[] = {
      {{}, kEmptyDigest},
      {{"hostname", "ID", ""}, kEmptyDigest},
      // 32 bytes: nothing hashed, one half in each block
      {{"id", "addr"}, std::string(kEmptyDigest) + kIdBlock + kCommandMacBlock},
      {{"id", "unknown", "addr"}, std::string(kEmptyDigest) + kIdBlock + kCommandMacBlock},
      // 20 bytes "123456789       \n126": A the first 4 bytes, B the last 16
      {{"id", "eol", "cores", "physical_cores"},
       std::string(kEmptyDigest) + "3560a976671da669e43654f7fc454bda" + "a65c8d0daa0036200ff2621dda997bf2"},
      // 5 bytes: all in A, B stays zero
      {{"platform"}, std::string(kEmptyDigest) + "066e5286a214a3ed952f292aebed379c" + kZeroBlock},
      // a name listed twice counts twice
      {{"id", "id"}, std::string(kEmptyDigest) + kIdBlock + kIdBlock},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(hex(build_device_fingerprint(facts, c.names, kDefaultFingerprintKey)), c.bytes)
        << fmt::format("{}", fmt::join(c.names, ","));
  }
}

TEST(DeviceFingerprint, EncryptsWithStandardAes128) {
  // The published AES-128 example: key 00..0f, block 00112233..ff.
  DeviceFacts facts;
  facts.id = std::string("\x00\x11\x22\x33\x44\x55\x66\x77\x88\x99\xaa\xbb\xcc\xdd\xee\xff", 16);
  const FingerprintKey key = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
  const auto bytes = hex(build_device_fingerprint(facts, {"id"}, key));
  EXPECT_EQ(bytes.substr(128), "69c4e0d86a7b0430d8cdb78070b4c55ac6a13b37878f5b826f4f8162a1c8d879");
}

TEST(FingerprintKey, ReadsExactlyThirtyTwoHexDigits) {
  EXPECT_EQ(parse_fingerprint_key("B24EFA6ED0C79FC8c233f730c526f606"), kDefaultFingerprintKey);
  for (const char* bad : {"", "b24efa6ed0c79fc8c233f730c526f6", "b24efa6ed0c79fc8c233f730c526f60600",
                          "g24efa6ed0c79fc8c233f730c526f606", " b24efa6ed0c79fc8c233f730c526f60"}) {
    EXPECT_FALSE(parse_fingerprint_key(bad).has_value()) << bad;
  }
}

class FingerprintKeySetting : public config::testing::ConfigTestHome {};

TEST_F(FingerprintKeySetting, UsesTheDefaultUnlessAValidKeyIsConfigured) {
  EXPECT_EQ(fingerprint_key(), kDefaultFingerprintKey);  // nothing configured
  config::Config::set_option(std::string(kFingerprintKeySetting), "000102030405060708090a0b0c0d0e0f");
  EXPECT_EQ(fingerprint_key(), (FingerprintKey{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}));
  config::Config::set_option(std::string(kFingerprintKeySetting), "not a key");
  EXPECT_EQ(fingerprint_key(), kDefaultFingerprintKey);
}

}  // namespace
}  // namespace vqx::fingerprint
