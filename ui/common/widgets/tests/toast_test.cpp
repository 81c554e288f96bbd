#include <gtest/gtest.h>

#include <QImage>
#include <QPointer>

#include "common/widgets/toast.h"
#include "shell_test_support.h"

namespace marovane::ui {
namespace {
using namespace Qt::StringLiterals;

TEST(ToastTest, SitsNearTheBottomPassesPointersAndLeavesAfterThreeSeconds) {
  EXPECT_EQ(toastPosition({1000, 600}, {200, 40}, {}), QPoint(400, 504));
  EXPECT_EQ(toastPosition({1000, 600}, {200, 40}, {-1, -1}), QPoint(0, 0));

  testing::ManualClock clock;
  QWidget host;
  host.resize(1000, 600);
  EXPECT_EQ(showToast(nullptr, u"x"_s, clock.clock()), nullptr);
  QPointer<QLabel> first = showToast(&host, u"Copied"_s, clock.clock());
  clock.advance(std::chrono::seconds(1));
  QPointer<QLabel> second = showToast(&host, u"Again"_s, clock.clock());
  ASSERT_TRUE(first && second);
  EXPECT_TRUE(first->testAttribute(Qt::WA_TransparentForMouseEvents));
  clock.advance(std::chrono::milliseconds(2000));
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(first);
  EXPECT_TRUE(second);  // toasts stack instead of replacing each other
  clock.advance(std::chrono::seconds(1));
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(second);
}

TEST(ToastTest, PaintsInTheThemesToastColours) {
  testing::ManualClock clock;
  QWidget host;
  host.resize(600, 400);
  ColorThemeExtension colors = ColorThemeExtension::dark();
  colors.toastBg = QColor(0x12, 0x34, 0x56);
  colors.toastText = QColor(0xFE, 0xDC, 0xBA);
  QLabel* toast = showToast(&host, u"WWWWWWWW"_s, clock.clock(), {}, colors);
  ASSERT_NE(toast, nullptr);
  const QImage image = toast->grab().toImage();
  EXPECT_EQ(image.pixelColor(image.width() / 2, 2), colors.toastBg);
  bool textInItsColour = false;
  for (int y = 0; y < image.height() && !textInItsColour; ++y) {
    for (int x = 0; x < image.width() && !textInItsColour; ++x) {
      textInItsColour = image.pixelColor(x, y) == colors.toastText;
    }
  }
  EXPECT_TRUE(textInItsColour);
}

}  // namespace
}  // namespace marovane::ui
