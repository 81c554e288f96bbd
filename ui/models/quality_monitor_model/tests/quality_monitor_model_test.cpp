// The quality figures of a session: which fields replace the stored ones, the frame rates per
// shown display, and a broken event that keeps what it stored and tells nobody.

#include <gtest/gtest.h>

#include "session_test_support.h"

namespace marovane::ui::testing {
namespace {

using Json = nlohmann::ordered_json;
using namespace Qt::Literals::StringLiterals;

class QualityMonitorModelTest : public SessionTest {
 protected:
  void displays(int count, int current) {
    PeerInfo& pi = ffi->ffiModel().pi();
    pi.setDisplays(std::vector<Display>(static_cast<std::size_t>(count)));
    pi.currentDisplay = current;
  }
};

TEST_F(QualityMonitorModelTest, FramesPerSecondFollowTheShownDisplays) {
  startSession();
  QualityMonitorModel& model = ffi->qualityMonitorModel();
  struct Case {
    int count;
    int current;
    std::string fps;
    std::optional<QString> expected;
  };
  const Case cases[] = {
      {3, -1, R"({"0":30,"1":25})", u"30 25 0"_s},
      {3, 0, R"({"1":25})", u"30 25 0"_s},  // nothing for display 0: unchanged
      {3, 1, R"({"1":25})", u"25"_s},
      {2, -1, R"({"0":0,"1":0})", u"0 0"_s},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fps);
    displays(c.count, c.current);
    model.updateQualityStatus(Json{{"fps", c.fps}});
    EXPECT_EQ(model.data().fps, c.expected);
  }
}

TEST_F(QualityMonitorModelTest, EmptyFieldsKeepTheOldValueAndABrokenEventTellsNobody) {
  startSession();
  QualityMonitorModel& model = ffi->qualityMonitorModel();
  int told = 0;
  QObject::connect(&model, &QualityMonitorModel::changed, [&] { ++told; });
  model.updateQualityStatus(Json{{"speed", "1.2MB/s"}, {"delay", "12"}, {"codec_format", "VP9"}});
  EXPECT_EQ(told, 1);
  model.updateQualityStatus(Json{{"speed", ""}, {"delay", "15"}});
  EXPECT_EQ(model.data().speed, u"1.2MB/s"_s);
  EXPECT_EQ(model.data().delay, u"15"_s);
  EXPECT_EQ(told, 2);
  // "delay" is stored before the wrong kind under "target_bitrate" ends the update.
  model.updateQualityStatus(Json{{"delay", "20"}, {"target_bitrate", 5}, {"chroma", "444"}});
  model.updateQualityStatus(Json{{"fps", "not json"}});
  EXPECT_EQ(model.data().delay, u"20"_s);
  EXPECT_FALSE(model.data().chroma.has_value());
  EXPECT_EQ(told, 2);
}

}  // namespace
}  // namespace marovane::ui::testing
