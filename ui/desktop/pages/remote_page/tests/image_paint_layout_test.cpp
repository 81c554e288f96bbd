// The pure rules of the remote view: which layout draws the image, the scroll views around an
// image larger than its view, the local cursor's scale, and the full-screen recovery tokens.

#include <gtest/gtest.h>

#include <cmath>

#include "desktop/pages/remote_page/image_paint_layout.h"
#include "desktop/pages/remote_page/keyboard_grab.h"

namespace marovane::ui {
namespace {

using namespace Qt::Literals::StringLiterals;

TEST(ImagePaintLayout, TheLayoutFollowsTheViewTheOverflowAndTheScrollStyle) {
  struct Case {
    const char* name;
    ImagePaintInput input;
    ImagePaintLayout expected;
  };
  ImagePaintInput fits{QSizeF(800, 600), 1, QPointF(10, 20), ScrollStyle::scrollbar, QSizeF(780, 560), false, 0};
  ImagePaintInput zero = fits;
  zero.viewSize = QSizeF(0, 0);
  ImagePaintInput allDisplays = fits;
  allDisplays.currentDisplay = -1;
  ImagePaintInput textures = fits;
  textures.useTextureRender = true;
  // 600 wide and 900 tall at scale 1 in an 800 x 600 view: the image is narrower but taller.
  ImagePaintInput tall{QSizeF(800, 600), 1, QPointF(100, -150), ScrollStyle::scrollbar, QSizeF(600, 900), false, 0};
  ImagePaintInput tallAuto = tall;
  tallAuto.scrollStyle = ScrollStyle::scrollauto;
  ImagePaintInput tallEdge = tall;
  tallEdge.scrollStyle = ScrollStyle::scrolledge;
  ImagePaintInput big{QSizeF(800, 600), 2, QPointF(-400, -300), ScrollStyle::scrollbar, QSizeF(800, 600), false, -1};
  ImagePaintInput bigWithZeroView = big;
  bigWithZeroView.viewSize = QSizeF(0, 0);

  const CrossScrollbarLayout tallCross{100, 0, false, true, 0, 0};
  const CrossScrollbarLayout bothCross{0, 0, true, true, 1, 0};
  const Case cases[] = {
      {"a frame but no view size yet", zero, {}},
      {"fits: the image at the canvas offset", fits,
       {ImageRender::scrollAutoImage, QPointF(10, 20), QSizeF(800, 600), std::nullopt}},
      {"all displays always draw textures", allDisplays,
       {ImageRender::texture, QPointF(10, 20), QSizeF(800, 600), std::nullopt}},
      {"the texture flag", textures, {ImageRender::texture, QPointF(10, 20), QSizeF(800, 600), std::nullopt}},
      {"narrower but taller with scroll bars", tall,
       {ImageRender::scrollbarImage, QPointF(0, 0), QSizeF(600, 900), tallCross}},
      {"edge scrolling lays out the same", tallEdge,
       {ImageRender::scrollbarImage, QPointF(0, 0), QSizeF(600, 900), tallCross}},
      {"auto scroll never adds scroll views", tallAuto,
       {ImageRender::scrollAutoImage, QPointF(100, -150), QSizeF(800, 600), std::nullopt}},
      {"both directions overflow, all displays", big,
       {ImageRender::texture, QPointF(0, 0), QSizeF(1600, 1200), bothCross}},
      {"an overflowing image does not wait for a view size", bigWithZeroView,
       {ImageRender::texture, QPointF(0, 0), QSizeF(1600, 1200), CrossScrollbarLayout{0, 0, true, true, 1, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(chooseImagePaintLayout(c.input), c.expected);
  }
}

TEST(ImagePaintLayout, CrossScrollbarsCentreWhatFitsAndScrollWhatDoesNot) {
  struct Case {
    QSizeF layout;
    QSizeF image;
    CrossScrollbarLayout expected;
  };
  const double nan = std::nan("");
  const Case cases[] = {
      {QSizeF(800, 600), QSizeF(601, 900), {99, 0, false, true, 0, 0}},  // half of 199, truncated
      {QSizeF(800, 600), QSizeF(1000, 500), {0, 50, true, false, 0, 0}},
      {QSizeF(800, 600), QSizeF(1000, 700), {0, 0, true, true, 1, 0}},
      {QSizeF(nan, 600), QSizeF(1000, 700), {0, 0, false, true, 0, 0}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(crossScrollbarLayout(c.layout, c.image), c.expected) << c.image.width() << "x" << c.image.height();
  }
  EXPECT_EQ(CrossScrollbarLayout::kThickness, 12);
}

TEST(ImagePaintLayout, TheCursorScaleFollowsPlatformViewStyleZoomAndRatio) {
  struct Case {
    const char* name;
    CursorScaleInput input;
    double expected;
  };
  auto in = [](QString platform, QString style, bool zoom, double scale, double ratio, bool all,
               std::optional<double> first, double under = 1) {
    return CursorScaleInput{platform, style, zoom, scale, ratio, all, first, under};
  };
  const QString mac = u"Mac OS"_s, linux = u"Linux"_s, windows = u"Windows"_s;
  const QString adaptive = u"adaptive"_s, original = u"original"_s, custom = u"custom"_s;
  const Case cases[] = {
      {"mac, unzoomed, adaptive: exactly 1", in(mac, adaptive, false, 0.5, 2, false, 2), 1.0},
      {"mac, unzoomed, custom: exactly 1", in(mac, custom, false, 3, 2, false, 2), 1.0},
      {"mac, original: display scale over ratio", in(mac, original, false, 0.5, 2, false, 2), 1.0},
      {"mac, zoomed, adaptive: canvas times display", in(mac, adaptive, true, 0.5, 2, false, 2), 1.0},
      {"mac, zoomed, original keeps the display scale", in(mac, original, true, 0.5, 1, false, 2), 2.0},
      {"linux one display, zoomed: canvas over display", in(linux, adaptive, true, 1.5, 1, false, 3), 0.5},
      {"linux one display, unzoomed", in(linux, adaptive, false, 1.5, 2, false, 2), 0.25},
      {"linux display scale below 1 counts as 1", in(linux, adaptive, true, 1.5, 1, false, 0.5), 1.5},
      {"linux all displays, zoomed: display under the pointer", in(linux, adaptive, true, 1.5, 1, true, 1, 3), 0.5},
      {"linux all displays, unzoomed", in(linux, original, false, 1.5, 2, true, 1, 2), 0.25},
      {"windows, zoomed", in(windows, adaptive, true, 0.75, 2, false, 2), 0.75},
      {"windows, unzoomed", in(windows, adaptive, false, 0.75, 2, false, 2), 0.5},
      {"no current display", in(mac, original, false, 1, 1, false, std::nullopt), 1.0},
  };
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(desktopCursorScale(c.input), c.expected) << c.name;
  EXPECT_DOUBLE_EQ(displayDrawScale(linux, 2, 2), 1);
  EXPECT_DOUBLE_EQ(displayDrawScale(linux, 2, std::nan("")), 2);
  EXPECT_DOUBLE_EQ(displayDrawScale(windows, 2, 2), 2);
}

TEST(MacOSFullScreenFocusRecovery, OnlyTheNewestTokenIsConsumedOnce) {
  MacOSFullScreenFocusRecovery recovery;
  EXPECT_EQ(recovery.queue(), 1);
  EXPECT_EQ(recovery.queue(), 2);
  struct Step {
    int token;
    bool consumed;
  };
  for (const Step& step : {Step{1, false}, Step{2, true}, Step{2, false}}) {
    EXPECT_EQ(recovery.consume(step.token), step.consumed) << step.token;
  }
  const int cancelled = recovery.queue();
  recovery.cancel();
  EXPECT_FALSE(recovery.consume(cancelled));
}

}  // namespace
}  // namespace marovane::ui
