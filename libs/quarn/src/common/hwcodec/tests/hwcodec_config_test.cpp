// The configuration's JSON: what the strict reader takes and refuses, and both layouts written.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hwcodec/hwcodec_config.h"

namespace quarn::hwcodec {
namespace {

const std::string kCodec = R"({"name":"h264_vaapi","format":"H264","priority":0,"hwdevice":"AV_HWDEVICE_TYPE_VAAPI"})";

TEST(HwCodecConfigJson, WhatTheReaderTakes) {
  const CodecInfo h264{"h264_vaapi", std::nullopt, CodecFormat::H264, 0, HwDeviceType::Vaapi};
  struct Case {
    std::string json;
    HwCodecConfig expected;
  };
  const std::vector<Case> cases = {
      {"{}", {}},
      {R"({"signature": 7})", {7, {}, {}}},
      {R"( {"ram_decode":[)" + kCodec + R"(], "other": {"x": [1, {"y": 2, "y": 3}]}, "signature":18446744073709551615} )",
       {18446744073709551615ULL, {}, {h264}}},
      // "mc_name" and unknown keys of a codec are skipped.
      {R"({"ram_encode":[{"mc_name":"m","hwdevice":"AV_HWDEVICE_TYPE_VULKAN","priority":-2147483648,"format":"AV1","name":"n","x":1}]})",
       {0, {{"n", std::nullopt, CodecFormat::AV1, -2147483648, HwDeviceType::Vulkan}}, {}}},
  };
  for (const Case& c : cases) {
    const auto read = read_hwcodec_config(c.json);
    ASSERT_TRUE(read.has_value()) << c.json;
    EXPECT_EQ(*read, c.expected) << c.json;
  }
}

TEST(HwCodecConfigJson, WhatTheReaderRefuses) {
  const std::vector<std::string> refused = {
      "",
      "null",
      "not json",
      "[]",
      R"({"signature":-1})",
      R"({"signature":1.5})",
      R"({"signature":1e2})",
      R"({"signature":"1"})",
      R"({"signature":18446744073709551616})",
      R"({"signature":1,"signature":2})",
      R"({"signature":1} x)",
      R"({"ram_encode":{}})",
      R"({"ram_encode":[{"name":"n","format":"H264","hwdevice":"AV_HWDEVICE_TYPE_VAAPI"}]})",
      R"({"ram_encode":[{"name":"n","format":"h264","priority":0,"hwdevice":"AV_HWDEVICE_TYPE_VAAPI"}]})",
      R"({"ram_encode":[{"name":"n","format":"H264","priority":2147483648,"hwdevice":"AV_HWDEVICE_TYPE_VAAPI"}]})",
      R"({"ram_encode":[{"name":"n","format":"H264","priority":0.5,"hwdevice":"AV_HWDEVICE_TYPE_VAAPI"}]})",
      R"({"ram_encode":[{"name":"n","format":"H264","priority":0,"hwdevice":"AV_HWDEVICE_TYPE_GPU"}]})",
      R"({"ram_encode":[{"name":1,"format":"H264","priority":0,"hwdevice":"AV_HWDEVICE_TYPE_VAAPI"}]})",
      R"({"ram_decode":[{"name":"n","name":"m","format":"H264","priority":0,"hwdevice":"AV_HWDEVICE_TYPE_VAAPI"}]})",
  };
  for (const std::string& json : refused) EXPECT_FALSE(read_hwcodec_config(json).has_value()) << json;
}

TEST(HwCodecConfigJson, BothLayoutsKeepTheDeclaredOrderAndLeaveMcNameOut) {
  HwCodecConfig config;
  config.signature = 18446744073709551615ULL;
  config.ram_encode = {{"h264 \"q\" é", "mc", CodecFormat::H264, 50, HwDeviceType::VideoToolbox}};
  EXPECT_EQ(compact_hwcodec_json(config).value(),
            R"({"signature":18446744073709551615,"ram_encode":[{"name":"h264 \"q\" é","format":"H264",)"
            R"("priority":50,"hwdevice":"AV_HWDEVICE_TYPE_VIDEOTOOLBOX"}],"ram_decode":[]})");
  EXPECT_EQ(pretty_hwcodec_json(config).value(),
            "{\n"
            "  \"signature\": 18446744073709551615,\n"
            "  \"ram_encode\": [\n"
            "    {\n"
            "      \"name\": \"h264 \\\"q\\\" é\",\n"
            "      \"format\": \"H264\",\n"
            "      \"priority\": 50,\n"
            "      \"hwdevice\": \"AV_HWDEVICE_TYPE_VIDEOTOOLBOX\"\n"
            "    }\n"
            "  ],\n"
            "  \"ram_decode\": []\n"
            "}");
  EXPECT_EQ(read_hwcodec_config(compact_hwcodec_json(config).value())->ram_encode[0].mc_name, std::nullopt);
  config.ram_decode.push_back({"\xFF", std::nullopt, CodecFormat::VP8, 0, HwDeviceType::None});
  EXPECT_FALSE(compact_hwcodec_json(config).has_value());
}

}  // namespace
}  // namespace quarn::hwcodec
