// The process's configuration: the memory copy, the received mark and the file it writes.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "config/paths.h"
#include "hwcodec/hwcodec_store.h"
#include "vqx_common/testing/config_test_home.h"
#include "vqx_common/testing/log_capture.h"

namespace quarn::hwcodec {
namespace {

using vqx::config::testing::file_mode;
using vqx::config::testing::read_file;

class HwCodecStoreTest : public vqx::config::testing::ConfigTestHome {
 protected:
  void SetUp() override {
    ConfigTestHome::SetUp();
    reset_hwcodec_config_for_tests();
  }
  void TearDown() override {
    reset_hwcodec_config_for_tests();
    ConfigTestHome::TearDown();
  }
};

TEST_F(HwCodecStoreTest, AnUnreadableTextStoresTheDefaultConfiguration) {
  EXPECT_FALSE(hwcodec_config_ready());
  EXPECT_EQ(get_hwcodec_config(), std::nullopt);
  vqx::config::testing::LogCapture log({"quarn::common::hwcodec"});
  set_hwcodec_config(R"({"ram_encode":[{"name":"n","format":"h264","priority":0,"hwdevice":"AV_HWDEVICE_TYPE_VAAPI"}]})");
  EXPECT_TRUE(hwcodec_config_ready());
  EXPECT_EQ(get_hwcodec_config(), HwCodecConfig{});
  EXPECT_THAT(log.texts(), ::testing::Contains("set hwcodec config"));

  const auto path = vqx::config::config_file_path("_hwcodec");
  EXPECT_EQ(path.filename(), "Marovane_hwcodec.toml");
  EXPECT_EQ(file_mode(path), 0600u);
  EXPECT_EQ(read_file(path),
            "config = '''\n{\n  \"signature\": 0,\n  \"ram_encode\": [],\n  \"ram_decode\": []\n}'''\n");
}

TEST_F(HwCodecStoreTest, TheFileAndTheCopyDropWhatTheReaderSkips) {
  set_hwcodec_config(R"({"signature":9,"extra":1,"ram_decode":[{"name":"av1","mc_name":"m","format":"AV1",)"
                     R"("priority":3,"hwdevice":"AV_HWDEVICE_TYPE_VAAPI"}]})");
  const HwCodecConfig expected{9, {}, {{"av1", std::nullopt, CodecFormat::AV1, 3, HwDeviceType::Vaapi}}};
  EXPECT_EQ(get_hwcodec_config(), expected);
  const std::string file = read_file(vqx::config::config_file_path("_hwcodec"));
  EXPECT_EQ(file, hwcodec_file_document(expected));
  EXPECT_THAT(file, ::testing::Not(::testing::HasSubstr("mc_name")));
  EXPECT_THAT(file, ::testing::Not(::testing::HasSubstr("extra")));
}

// A file that cannot be stored is logged; the configuration is kept in memory and marked as
// received all the same, so the probe is not started again for it.
TEST_F(HwCodecStoreTest, AFailedStoreKeepsTheConfigurationAndItsMark) {
  namespace fs = std::filesystem;
  const fs::path path = vqx::config::config_file_path("_hwcodec");
  struct Case {
    const char* what;
    fs::path blocker;  // made before the store, removed after it
    bool folder;       // the blocker is a folder, else a file
    const char* message;
  };
  const Case cases[] = {
      {"a file where the folder goes", path.parent_path(), false, "Failed to create directory"},
      {"a folder where the file goes", path, true, "Failed to write configuration file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    reset_hwcodec_config_for_tests();
    fs::remove_all(path.parent_path());
    if (c.folder) {
      fs::create_directories(c.blocker);
    } else {
      vqx::config::testing::write_file(c.blocker, "");
    }
    vqx::config::testing::LogCapture log({"vqx_common::config"});
    set_hwcodec_config(R"({"signature":7})");
    EXPECT_TRUE(hwcodec_config_ready());
    EXPECT_EQ(get_hwcodec_config(), (HwCodecConfig{7, {}, {}}));
    EXPECT_THAT(log.problems(),
                ::testing::ElementsAre(::testing::StartsWith(std::string("Failed to store _hwcodec config: ") + c.message)));
    fs::remove_all(c.blocker);
  }
}

TEST(HwCodecFile, ATextTheLiteralFormCannotHoldIsEscaped) {
  const HwCodecConfig config{0, {{"a'''b", std::nullopt, CodecFormat::H264, 0, HwDeviceType::None}}, {}};
  const std::string document = hwcodec_file_document(config);
  EXPECT_TRUE(document.starts_with("config = \"\"\"\n{\n")) << document;
  EXPECT_THAT(document, ::testing::HasSubstr(R"(\"name\": \"a'''b\",)"));
}

}  // namespace
}  // namespace quarn::hwcodec
