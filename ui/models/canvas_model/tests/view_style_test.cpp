#include "models/canvas_model/view_style.h"

#include <gtest/gtest.h>

namespace marovane::ui {
namespace {

TEST(ViewStyleTest, AdaptiveFitsAndEqualityIgnoresRoundingNoise) {
  const struct {
    ViewStyle style;
    double scale;
  } cases[] = {
      {{QStringLiteral("adaptive"), 1600, 900, 1920, 1080}, 1600.0 / 1920},
      {{QStringLiteral("adaptive"), 1600, 400, 1920, 1080}, 400.0 / 1080},
      {{QStringLiteral("adaptive"), 0, 900, 1920, 1080}, 1.0},
      {{QStringLiteral("adaptive"), 1600, 900, 0, 1080}, 1.0},
      {{QStringLiteral("original"), 1600, 900, 1920, 1080}, 1.0},
      {{QStringLiteral("custom"), 1600, 900, 1920, 1080}, 1.0},
  };
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(c.style.scale(), c.scale) << c.style.style.toStdString();

  const ViewStyle base{QStringLiteral("adaptive"), 1600, 900, 1920, 1080};
  ViewStyle noise = base;
  noise.width = 1600.001;
  EXPECT_EQ(base, noise);
  EXPECT_EQ(base.hash(), noise.hash());
  ViewStyle resized = base;
  resized.height = 900.5;
  EXPECT_NE(base, resized);
  ViewStyle other = base;
  other.style = QStringLiteral("original");
  EXPECT_NE(base, other);
  EXPECT_EQ(ViewStyle{}, (ViewStyle{QString(), 1080.0, 720.0, 1080, 720}));
}

}  // namespace
}  // namespace marovane::ui
