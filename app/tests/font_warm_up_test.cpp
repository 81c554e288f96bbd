// The font warm-up's helper ends in every order the start-up can take, and the main thread's
// font lookups work while the helper fills the database.

#include <gtest/gtest.h>

#include <QFontDatabase>
#include <QFontMetrics>
#include <QStringList>

#include "font_warm_up.h"

namespace marovane::app {
namespace {

TEST(FontWarmUpTest, EndsWhetherOrNotTheApplicationWasEverReady) {
  {
    FontWarmUp fonts;  // a launch that fails before its application object: the destructor joins
  }
  {
    FontWarmUp fonts;
    fonts.finish();
    fonts.finish();
  }
  FontWarmUp fonts;
  fonts.applicationReady();
  fonts.finish();
  EXPECT_FALSE(QFontDatabase::families().isEmpty());
}

TEST(FontWarmUpTest, TheMainThreadMeasuresTextWhileTheHelperFillsTheDatabase) {
  FontWarmUp fonts;
  fonts.applicationReady();
  QFont large;
  large.setPixelSize(22);
  EXPECT_GT(QFontMetrics(large).horizontalAdvance(QStringLiteral("Enter Remote ID")), 0);
  fonts.finish();
}

}  // namespace
}  // namespace marovane::app
