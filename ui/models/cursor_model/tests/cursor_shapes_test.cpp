// Shapes of the remote cursor: the images kept while the cursor is hidden or shown, shapes the
// peer describes wrongly, fetches of shapes whose image went, and ids the core no longer keeps.

#include <gtest/gtest.h>

#include "cursor_test_support.h"
#include "vqx_common/testing/log_capture.h"

namespace marovane::ui::testing {
namespace {

using Ids = std::vector<QString>;
using namespace Qt::Literals::StringLiterals;

TEST_F(CursorTest, AShapeThePeerDescribesWronglyIsRefusedAndItsIdMarkedUnavailable) {
  struct Case {
    const char* name;
    int width, height;
    std::size_t bytes;
  };
  const Case cases[] = {
      {"too few bytes", 8, 8, 8 * 8 * 4 - 1},
      {"too many bytes", 8, 8, 8 * 8 * 4 + 4},
      {"a side beyond 1024", 1025, 1, 1025 * 4},
      {"no width", 0, 8, 0},
  };
  startCursorSession();
  for (const Case& c : cases) {
    sendCursor("good", Qt::green);
    ASSERT_EQ(shownColour(), QColor(Qt::green));
    const std::vector<std::uint8_t> bytes(c.bytes, 0xff);
    sendCursor("bad", c.width, c.height, bytes);
    EXPECT_EQ(model().unavailableId(), QStringLiteral("bad")) << c.name;
    EXPECT_FALSE(model().image()) << c.name << ": the page draws the default cursor";
    EXPECT_EQ(model().cursorData(), nullptr) << c.name;
  }
  EXPECT_EQ(fetches(), 0u) << "an unavailable id is never fetched";

  sendCursor("bad", Qt::blue);
  EXPECT_FALSE(model().unavailableId()) << "a later shape of the id clears the mark";
  EXPECT_EQ(shownColour(), QColor(Qt::blue));
}

TEST_F(CursorTest, WhileHiddenOnlyTheCurrentImageIsKeptAndAnEvictedOneIsFetchedAgainOnce) {
  startCursorSession();
  sendCursor("a", Qt::red);
  sendCursor("b", Qt::blue);
  EXPECT_EQ(model().imageCacheIds(), Ids{u"b"_s});
  ASSERT_NE(model().cachedData(u"a"_s), nullptr) << "its raster stays";

  sendCursorId("a");
  EXPECT_EQ(model().id(), QStringLiteral("a"));
  EXPECT_EQ(fetches(), 0u) << "its raster is known";
  EXPECT_EQ(shownColour(), QColor(Qt::blue)) << "the previous image until the shape is back; reading it fetches";
  EXPECT_EQ(shownColour(), QColor(Qt::blue));
  EXPECT_EQ(model().fetchingIds(), std::set<QString>{u"a"_s});
  ASSERT_TRUE(pumpUntil([&] { return fetchesDone(); }));
  EXPECT_EQ(fetches(), 1u);
  EXPECT_EQ(shownColour(), QColor(Qt::red));
  EXPECT_EQ(model().imageCacheIds(), Ids{u"a"_s});
  EXPECT_EQ(fetches(), 1u);
}

TEST_F(CursorTest, WhileShownUpToSixtyFourImagesAreKept) {
  startCursorSession();
  showRemoteCursor(true);
  for (int i = 0; i < 66; ++i) sendCursor(std::to_string(i), Qt::red, 1);
  const Ids ids = model().imageCacheIds();
  ASSERT_EQ(ids.size(), 64u);
  EXPECT_EQ(ids.front(), QStringLiteral("2")) << "the oldest went first";
  EXPECT_EQ(ids.back(), QStringLiteral("65"));
}

TEST_F(CursorTest, AnUnknownIdKeepsThePreviousImageAndIsFetchedOnceThenMarkedWhenTheCoreLacksIt) {
  vqx::config::testing::LogCapture logs({"App::cursor"});
  startCursorSession();
  sendCursor("a", Qt::red);
  // Both events are queued before the fetch's answer can arrive.
  for (int i = 0; i < 2; ++i) {
    ASSERT_EQ(mvtest_post_session_event(sessionText().c_str(), R"({"name":"cursor_id","id":"q"})"), 1);
  }
  ASSERT_TRUE(pumpUntil([&] { return model().id() == QStringLiteral("q") && fetches() == 1; }));
  ASSERT_TRUE(pumpUntil([&] { return fetchesDone(); }));
  EXPECT_EQ(fetches(), 1u);
  EXPECT_EQ(model().unavailableId(), QStringLiteral("q"));
  EXPECT_FALSE(model().image());
  EXPECT_EQ(logs.texts(), std::vector<std::string>{"Cursor q is not kept by the core"});

  sendCursor("q", Qt::green);
  EXPECT_FALSE(model().unavailableId());
  EXPECT_EQ(shownColour(), QColor(Qt::green));
}

TEST_F(CursorTest, AShapeTheCoreEvictedComesBackAsUnavailable) {
  startCursorSession();
  mvtest_set_cursor_shape_limit(1);
  sendCursor("a", Qt::red);
  sendCursor("b", Qt::blue);
  sendCursorId("a");
  model().image();
  ASSERT_TRUE(pumpUntil([&] { return fetchesDone(); }));
  EXPECT_EQ(fetches(), 1u);
  EXPECT_EQ(model().unavailableId(), QStringLiteral("a"));
  EXPECT_EQ(model().cursorData(), model().cachedData(u"a"_s)) << "its raster is still known";
  model().image();
  EXPECT_EQ(fetches(), 1u) << "not fetched again while unavailable";
}

TEST_F(CursorTest, AFetchAnsweredAfterClearIsDropped) {
  startCursorSession();
  sendCursor("a", Qt::red);
  sendCursor("b", Qt::blue);
  sendCursorId("a");
  model().image();
  ASSERT_EQ(model().fetchingIds().size(), 1u);
  const int before = model().generation();
  model().clear();
  ASSERT_TRUE(pumpUntil([&] { return fetchesDone(); }));
  EXPECT_EQ(model().generation(), before + 1);
  EXPECT_TRUE(model().imageCacheIds().empty());
  EXPECT_EQ(model().cachedData(u"a"_s), nullptr);
  EXPECT_FALSE(model().image());
}

TEST_F(CursorTest, SwitchedAwayShapesKeepTheirPixelsUntilSixtyFourOthersDo) {
  startCursorSession();
  showRemoteCursor(true);
  for (int i = 0; i < 66; ++i) sendCursor(std::to_string(i), Qt::red, 1);
  EXPECT_EQ(model().switchedAwayIds().size(), 64u);
  EXPECT_FALSE(model().cachedData(u"0"_s)->sourceImage) << "the oldest gave up its pixels";
  EXPECT_TRUE(model().cachedData(u"2"_s)->sourceImage);
  EXPECT_TRUE(model().cachedData(u"65"_s)->sourceImage) << "the current one keeps them";
}

}  // namespace
}  // namespace marovane::ui::testing
