// Placing a top-level window: the whole window, the frame the window system adds included, in its
// place in the work area; a placement made before the window is on the screen is made again once
// its frame is known, unless the window was placed otherwise meanwhile.

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <QWidget>

#include "common/window_env/window_geometry.h"

namespace marovane::ui::testing {
namespace {

using window_geometry::Anchor;

QRect workArea() { return QGuiApplication::primaryScreen()->availableGeometry(); }

TEST(WindowGeometryTest, TheWholeWindowSitsAtItsAnchor) {
  const QRect area(0, 0, 1920, 1080);
  struct Case {
    const char* name;
    QMargins frame;
    Anchor anchor;
    QRect content;
  };
  const Case cases[] = {
      {"top right, no frame", {}, Anchor::topRight, QRect(1620, 0, 300, 490)},
      // A frame of 1 px at the sides and a 20 px title bar: the frame's right edge is the area's.
      {"top right, framed", QMargins(1, 20, 1, 5), Anchor::topRight, QRect(1619, 20, 300, 490)},
      {"centre, no frame", {}, Anchor::center, QRect(810, 295, 300, 490)},
      {"centre, framed", QMargins(1, 20, 1, 5), Anchor::center, QRect(810, 302, 300, 490)},
  };
  for (const Case& c : cases) {
    const QRect content = window_geometry::anchoredContent(area, QSize(300, 490), c.frame, c.anchor);
    EXPECT_EQ(content, c.content) << c.name;
    EXPECT_TRUE(area.contains(content.marginsAdded(c.frame))) << c.name;
  }
}

TEST(WindowGeometryTest, APlacementBeforeTheWindowShowsIsMadeAgainAtTheSizeItShowsAt) {
  QWidget window;
  window.resize(1280, 720);
  window_geometry::place(window, Anchor::center);
  // The content decides its size after the placement, before the window maps.
  window.resize(282, 338);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  QCoreApplication::processEvents();
  EXPECT_EQ(window.size(), QSize(282, 338));
  EXPECT_EQ(window.frameGeometry().center(), workArea().center());
}

TEST(WindowGeometryTest, AWindowPlacedOtherwiseBeforeItShowsStaysThere) {
  QWidget window;
  window.resize(400, 300);
  window_geometry::place(window, Anchor::center);
  // A stored frame restored after the window was centred.
  window_geometry::setContentRect(window, QRect(40, 50, 400, 300));
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  QCoreApplication::processEvents();
  EXPECT_EQ(window_geometry::contentRect(window), QRect(40, 50, 400, 300));
}

}  // namespace
}  // namespace marovane::ui::testing
