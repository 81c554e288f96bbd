// The help cards' fixed-width button and the refresh icon that turns once per press.

#include <gtest/gtest.h>

#include <QAccessible>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QTest>
#include <QVBoxLayout>

#include "common/widgets/animated_rotation_widget/animated_rotation_widget.h"
#include "desktop/widgets/button/fixed_width_button.h"
#include "shell_test_support.h"

namespace marovane::ui::testing {
namespace {

// Widgets need the application object the shell's fixture makes.
class SmallControlsTest : public StandinTest {};

// A 16 × 16 picture inked black on one half, transparent on the other.
QPixmap halfInked(Qt::Alignment half = Qt::AlignLeft) {
  QPixmap picture(16, 16);
  picture.fill(Qt::transparent);
  QPainter painter(&picture);
  painter.fillRect(QRect(half == Qt::AlignLeft ? 0 : 8, 0, 8, 16), Qt::black);
  return picture;
}

// Counts the events of one type that reach an object.
class EventCounter : public QObject {
 public:
  EventCounter(QObject* watched, QEvent::Type type, int& count) : type_(type), count_(count) {
    watched->installEventFilter(this);
  }
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == type_) ++count_;
    return false;
  }

 private:
  QEvent::Type type_;
  int& count_;
};

TEST_F(SmallControlsTest, FixedWidthButtonShrinksALongLabelAndActsOnRelease) {
  int presses = 0;
  FixedWidthButton button([&] { ++presses; }, QStringLiteral("Configure"));
  button.resize(button.sizeHint());
  EXPECT_EQ(button.width(), 150);
  EXPECT_EQ(button.labelPixelSize(), 20);
  FixedWidthButton longer({}, QStringLiteral("A label far too long for one hundred and fifty pixels"));
  EXPECT_EQ(longer.labelPixelSize(), 12);

  QTest::mousePress(&button, Qt::LeftButton);
  EXPECT_TRUE(button.pressed());
  EXPECT_EQ(presses, 0);
  QTest::mouseRelease(&button, Qt::LeftButton);
  EXPECT_FALSE(button.pressed());
  EXPECT_EQ(presses, 1);
}

TEST_F(SmallControlsTest, RotationTurnsAddUpAndEachPressActs) {
  int presses = 0;
  std::vector<bool> hovers;
  AnimatedRotationWidget widget(halfInked(), [&] { ++presses; }, [&](bool on) { hovers.push_back(on); });
  widget.resize(20, 20);
  for (int i = 0; i < 3; ++i) QTest::mouseClick(&widget, Qt::LeftButton);
  EXPECT_EQ(widget.turns(), 3.0);
  EXPECT_EQ(presses, 3);
}

// The picture is drawn upright in the middle of the widget, whatever size the widget is laid out
// at, and a new picture is drawn in its place.
TEST_F(SmallControlsTest, TheRotationMarkDrawsItsPictureInItsMiddle) {
  AnimatedRotationWidget widget(halfInked(), {}, {});
  EXPECT_EQ(widget.sizeHint(), QSize(16, 16));
  // Black where the picture is drawn, the window's background elsewhere.
  const auto inked = [&widget](int x) { return qGray(widget.grab().toImage().pixel(x, widget.height() / 2)) < 64; };
  for (const QSize size : {QSize(16, 16), QSize(40, 24)}) {
    SCOPED_TRACE(size.width());
    widget.resize(size);
    const int middle = size.width() / 2;
    EXPECT_TRUE(inked(middle - 4));
    EXPECT_FALSE(inked(middle + 4));
  }
  widget.setPicture(halfInked(Qt::AlignRight));
  EXPECT_FALSE(inked(widget.width() / 2 - 4));
  EXPECT_TRUE(inked(widget.width() / 2 + 4));
}

// Painting the mark lays out nothing: a paint that moved the window's widgets about would leave
// parts of them undrawn.
TEST_F(SmallControlsTest, PaintingTheRotationMarkLeavesTheWindowsLayoutAlone) {
  QWidget window;
  auto* column = new QVBoxLayout(&window);
  auto* widget = new AnimatedRotationWidget(halfInked(), {}, {}, &window);
  column->addWidget(widget);
  column->addWidget(new QLabel(QStringLiteral("below")));
  window.resize(80, 80);
  window.grab();
  QCoreApplication::sendPostedEvents();
  const QRect placed = widget->geometry();
  int layoutRequests = 0;
  EventCounter counter(&window, QEvent::LayoutRequest, layoutRequests);
  widget->grab();
  QCoreApplication::sendPostedEvents();
  EXPECT_EQ(layoutRequests, 0);
  EXPECT_EQ(widget->geometry(), placed);
}

// Screen readers and the snapshot driver find the mark as the button it is, by its tooltip.
TEST_F(SmallControlsTest, TheRotationMarkIsAnnouncedAsAButton) {
  AnimatedRotationWidget widget(halfInked(), {}, {});
  widget.setToolTip(QStringLiteral("Refresh Password"));
  QAccessibleInterface* announced = QAccessible::queryAccessibleInterface(&widget);
  ASSERT_NE(announced, nullptr);
  EXPECT_EQ(announced->role(), QAccessible::Button);
  EXPECT_EQ(widget.toolTip(), QStringLiteral("Refresh Password"));
}

}  // namespace
}  // namespace marovane::ui::testing
