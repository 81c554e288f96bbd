#include <gtest/gtest.h>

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

}  // namespace
}  // namespace marovane::ui
