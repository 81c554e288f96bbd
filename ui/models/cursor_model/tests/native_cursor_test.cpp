// The native cursor: each raster registered once per key with the window's plug-in, pixels
// given up once the plug-in holds them and fetched again for a new scale, the last shown cursor
// as the fallback (never the forbidden one), and the built-in cursors.

#include <gtest/gtest.h>

#include <map>

#include "cursor_test_support.h"
#include "models/cursor_model/custom_cursor.h"
#include "models/cursor_model/window_cursors.h"
#include "utils/custom_cursor/qt_custom_cursor_plugin.h"

namespace marovane::ui::testing {
namespace {

// The Qt plug-in, with a record of what it was asked.
class RecordingPlugin : public QtCustomCursorPlugin {
 public:
  struct Registration {
    QString key;
    QSize size;
    double hotx, hoty;
  };
  void registerCursor(const QString& key, const QByteArray& png, int width, int height, double hotx,
                      double hoty) override {
    registrations.push_back({key, QSize(width, height), hotx, hoty});
    QtCustomCursorPlugin::registerCursor(key, png, width, height, hotx, hoty);
  }
  void deleteCursor(const QString& key) override {
    deletions.push_back(key);
    QtCustomCursorPlugin::deleteCursor(key);
  }
  std::vector<Registration> registrations;
  std::vector<QString> deletions;
};

using namespace Qt::Literals::StringLiterals;

class NativeCursorTest : public CursorTest {
 protected:
  void SetUp() override {
    CursorTest::SetUp();
    auto owned = std::make_unique<RecordingPlugin>();
    plugin = owned.get();
    context->services().own(std::make_unique<WindowCursors>(std::move(owned)));
  }
  std::optional<QCursor> cursorAt(double scale) { return buildCursorOfCache(model(), model().cursorData(), scale); }
  QString prefix() const { return QString::number(ffi->cursorModel().instanceNumber()) + QStringLiteral("_123_"); }

  RecordingPlugin* plugin = nullptr;
};

TEST_F(NativeCursorTest, EachRasterIsRegisteredOncePerKeyAndGivesUpItsPixelsWhenSwitchedAway) {
  startCursorSession();
  EXPECT_FALSE(cursorAt(1.0)) << "nothing shown yet: the views below choose";

  sendCursor("a", 16, 16, solid(16, 16, Qt::red), 4, 2);
  std::optional<QCursor> shown = cursorAt(1.0);
  ASSERT_TRUE(shown);
  EXPECT_EQ(shown->pixmap().size(), QSize(16, 16));
  EXPECT_EQ(shown->hotSpot(), QPoint(4, 2));
  cursorAt(1.0);
  ASSERT_EQ(plugin->registrations.size(), 1u) << "a key is registered once";
  EXPECT_EQ(plugin->registrations[0].key, prefix() + QStringLiteral("a_160000000_160000000_16_16"));
  EXPECT_TRUE(model().cachedData(u"a"_s)->data) << "the current shape keeps its pixels";

  sendCursor("b", Qt::blue);
  EXPECT_FALSE(model().cachedData(u"a"_s)->data) << "registered and switched away: the plug-in holds it";
  cursorAt(1.0);
  ASSERT_EQ(plugin->registrations.size(), 2u);

  sendCursorId("a");
  shown = cursorAt(1.0);
  EXPECT_EQ(plugin->registrations.size(), 2u) << "its key is still registered";
  ASSERT_TRUE(shown);
  EXPECT_EQ(shown->pixmap().size(), QSize(16, 16));

  // A new scale needs the pixels: the last cursor stands in while they are fetched.
  shown = cursorAt(2.0);
  ASSERT_TRUE(shown);
  EXPECT_EQ(shown->pixmap().size(), QSize(16, 16));
  EXPECT_EQ(fetches(), 1u);
  ASSERT_TRUE(pumpUntil([&] { return fetchesDone(); }));
  shown = cursorAt(2.0);
  ASSERT_EQ(plugin->registrations.size(), 3u);
  EXPECT_EQ(plugin->registrations[2].size, QSize(32, 32));
  EXPECT_EQ(plugin->registrations[2].hotx, 8.0);
  ASSERT_TRUE(shown);
  EXPECT_EQ(shown->pixmap().size(), QSize(32, 32));
}

TEST_F(NativeCursorTest, TheForbiddenCursorIsNeverTheFallbackAndClearDeletesTheKeys) {
  startCursorSession();
  WindowCursors& cursors = windowCursors(*context);
  std::optional<QCursor> forbidden = buildCursorOfCache(model(), cursors.preForbiddenCursor().cache(), 1.0);
  ASSERT_TRUE(forbidden);
  EXPECT_EQ(forbidden->hotSpot(), QPoint(0, 0));
  EXPECT_FALSE(buildCursorOfCache(model(), nullptr, 1.0)) << "the forbidden cursor is not remembered";

  std::optional<QCursor> fallback = buildCursorOfCache(model(), cursors.preDefaultCursor().cache(), 1.0);
  ASSERT_TRUE(fallback);
  EXPECT_EQ(fallback->hotSpot(), QPoint(16, 16));
  std::optional<QCursor> again = buildCursorOfCache(model(), nullptr, 1.0);
  ASSERT_TRUE(again);
  EXPECT_EQ(again->hotSpot(), QPoint(16, 16));

  const std::set<QString> keys = model().nativeKeys();
  ASSERT_EQ(keys.size(), 2u);
  model().clear();
  EXPECT_EQ(std::set<QString>(plugin->deletions.begin(), plugin->deletions.end()), keys);
  EXPECT_TRUE(model().nativeKeys().empty());
  EXPECT_FALSE(buildCursorOfCache(model(), nullptr, 1.0));
}

TEST_F(NativeCursorTest, SessionsOfOneWindowRegisterUnderTheirOwnKeys) {
  startCursorSession();
  std::shared_ptr<FFI> other = FFI::create(*context);
  EXPECT_NE(other->cursorModel().instanceNumber(), model().instanceNumber());
}

TEST(PredefinedCursors, AreThirtyTwoPixelPicturesOfTheAppWithTheirHotSpots) {
  EXPECT_EQ(QImage(QStringLiteral(":/cursors/forbidden.png")).format(), QImage::Format_Indexed8)
      << "the forbidden picture is a palette PNG";
  struct Case {
    PredefinedCursor cursor;
    const char* id;
    double hotx, hoty;
  };
  Case cases[] = {{makePreDefaultCursor(), "-1", 16, 16}, {makePreForbiddenCursor(), "-2", 0, 0}};
  for (Case& c : cases) {
    ASSERT_NE(c.cursor.cache(), nullptr) << c.id;
    const CursorData& data = *c.cursor.cache();
    EXPECT_EQ(data.id, QString::fromLatin1(c.id));
    EXPECT_EQ(QSize(data.width, data.height), QSize(32, 32));
    EXPECT_EQ(data.sourceImage->format(), QImage::Format_RGBA8888) << c.id;
    EXPECT_EQ(data.hotx, c.hotx);
    EXPECT_EQ(data.hoty, c.hoty);
    ASSERT_TRUE(c.cursor.image());
    EXPECT_EQ(c.cursor.image()->size(), QSize(32, 32));
  }
}

}  // namespace
}  // namespace marovane::ui::testing
