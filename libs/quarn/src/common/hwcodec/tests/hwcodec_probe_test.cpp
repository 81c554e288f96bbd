// The configuration the probe child makes of what the device layer reports.
#include <gtest/gtest.h>

#include "hwcodec/hwcodec_probe.h"

namespace quarn::hwcodec {
namespace {

class FakeProbe final : public HwCodecProbe {
 public:
  std::optional<ProbedDevice> device;
  std::optional<ProbedDevice> first_device() const override { return device; }
};

TEST(HwCodecProbe, OneCodecPerFormatAndDirectionSignedByTheVendor) {
  FakeProbe probe;
  EXPECT_EQ(probe_hwcodec_config(probe), HwCodecConfig{});
  probe.device = ProbedDevice{"Mesa Gallium driver",
                              {{CodecFormat::H264, false},
                               {CodecFormat::H264, false},  // a second profile of the format
                               {CodecFormat::H264, true},
                               {CodecFormat::H265, false},
                               {CodecFormat::AV1, true}}};
  const HwCodecConfig config = probe_hwcodec_config(probe);
  EXPECT_EQ(config.signature, fnv1a_64("Mesa Gallium driver"));
  const auto vaapi = [](const char* name, CodecFormat format) {
    return CodecInfo{name, std::nullopt, format, 0, HwDeviceType::Vaapi};
  };
  EXPECT_EQ(config.ram_encode, (std::vector<CodecInfo>{vaapi("h264_vaapi", CodecFormat::H264), vaapi("av1_vaapi", CodecFormat::AV1)}));
  EXPECT_EQ(config.ram_decode, (std::vector<CodecInfo>{vaapi("h264", CodecFormat::H264), vaapi("hevc", CodecFormat::H265)}));
}

TEST(HwCodecProbe, Fnv1a64) {
  EXPECT_EQ(fnv1a_64(""), 0xcbf29ce484222325ULL);
  EXPECT_EQ(fnv1a_64("a"), 0xaf63dc4c8601ec8cULL);
  EXPECT_EQ(fnv1a_64("foobar"), 0x85944171f73967e8ULL);
}

}  // namespace
}  // namespace quarn::hwcodec
