// The terminal view's scroll position: clamped to its range, and not movable by hand while the
// terminal shows its alternate screen, whatever physics it was put over.

#include <gtest/gtest.h>

#include "models/marovane_terminal/marovane_terminal.h"
#include "models/terminal_scroll_controller/terminal_scroll_controller.h"

namespace marovane::ui {
namespace {

// A parent physics that refuses on its own.
struct Frozen : ScrollPhysics {
  bool shouldAcceptUserOffset() const override { return false; }
};

TEST(TerminalScrollController, TheAlternateScreenLocksScrollingByHandOnly) {
  MarovaneTerminal terminal;
  TerminalScrollController scroll([&] { return &terminal; });
  EXPECT_FALSE(scroll.hasPosition());
  scroll.setRange(300);
  EXPECT_TRUE(scroll.userScrollTo(500));
  EXPECT_EQ(scroll.offset(), 300);

  terminal.write(QChar(char16_t(0x1b)) + QStringLiteral("[?1049h"));
  EXPECT_FALSE(scroll.userScrollTo(0));
  EXPECT_EQ(scroll.offset(), 300);
  scroll.jumpTo(0);  // the program's own moves still go
  EXPECT_EQ(scroll.offset(), 0);

  terminal.write(QChar(char16_t(0x1b)) + QStringLiteral("[?1049l"));
  scroll.setParentPhysics(std::make_shared<Frozen>());
  EXPECT_FALSE(scroll.userScrollTo(100));
  scroll.setParentPhysics(std::make_shared<ScrollPhysics>());
  EXPECT_TRUE(scroll.userScrollTo(100));
}

}  // namespace
}  // namespace marovane::ui
