// Mouse reports in the four forms the remote program can choose, their coordinate limits, and
// which button events the terminal's mouse handler reports in each mode.

#include <gtest/gtest.h>

#include "models/terminal_mouse_handler/terminal_mouse_handler.h"

namespace marovane::ui {
namespace {

using namespace Qt::Literals::StringLiterals;

using Form = TerminalMouseReportMode;

QString esc(const QString& rest) { return QChar(char16_t(0x1b)) + rest; }
QString chars(std::initializer_list<int> codes) {
  QString text;
  for (int code : codes) text.append(QChar(char16_t(code)));
  return text;
}

TEST(TerminalMouseReport, FormsAndLimits) {
  struct Case {
    Form form;
    int button;
    CellOffset cell;
    bool release;
    QString expected;
  } cases[] = {
      // A left press with Shift at the first cell, and its release.
      {Form::normal, 4, {0, 0}, false, esc(u"[M"_s) + chars({36, 33, 33})},
      {Form::normal, 4, {0, 0}, true, esc(u"[M"_s) + chars({39, 33, 33})},
      {Form::sgr, 4, {0, 0}, false, esc(u"[<4;1;1M"_s)},
      {Form::sgr, 4, {0, 0}, true, esc(u"[<4;1;1m"_s)},
      {Form::urxvt, 16, {4, 2}, false, esc(u"[48;5;3M"_s)},
      {Form::urxvt, 16, {4, 2}, true, esc(u"[51;5;3M"_s)},
      {Form::utf, 0, {4, 2}, true, esc(u"[M"_s) + chars({35, 37, 35})},
      // Past the legacy limits a coordinate is the character 0.
      {Form::normal, 0, {300, 222}, false, esc(u"[M"_s) + chars({32, 0, 255})},
      {Form::normal, 0, {300, 223}, false, esc(u"[M"_s) + chars({32, 0, 0})},
      {Form::utf, 0, {300, 2014}, false, esc(u"[M"_s) + chars({32, 333, 2047})},
      {Form::utf, 0, {300, 2015}, false, esc(u"[M"_s) + chars({32, 333, 0})},
      {Form::sgr, 32, {2999, 0}, false, esc(u"[<32;3000;1M"_s)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(encodeTerminalMouseReport(c.form, c.button, c.cell, c.release), c.expected)
        << int(c.form) << " " << c.button << " " << c.cell.x << "," << c.cell.y << " " << c.release;
  }
  EXPECT_EQ(terminalMouseModifierCode({true, true, true}), 28);
}

TEST(WheelButtonFixMouseHandler, ReportsTheWheelWithStandardCodesAndButtonsAsTheModeSays) {
  MarovaneTerminal terminal;
  std::optional<CellOffset> pointer;
  WheelButtonFixMouseHandler handler([&] { return pointer; });
  auto call = [&](TerminalMouseButton button, TerminalMouseButtonState state) {
    return handler.call(terminal, TerminalMouseEvent{button, state, CellOffset{1, 1}});
  };
  using B = TerminalMouseButton;
  using S = TerminalMouseButtonState;
  const QString esc0 = QString(QChar(char16_t(0x1b)));

  // none: nothing; clickOnly: presses only, no wheel.
  EXPECT_FALSE(call(B::left, S::down));
  EXPECT_FALSE(call(B::wheelUp, S::down));
  terminal.write(esc0 + u"[?9h"_s);
  EXPECT_EQ(call(B::right, S::down), esc(u"[M"_s) + chars({34, 34, 34}));
  EXPECT_FALSE(call(B::right, S::up));
  EXPECT_FALSE(call(B::wheelDown, S::down));

  // The up/down modes report presses, releases and wheel steps (64 up, 65 down) at the pointer.
  terminal.write(esc0 + u"[?1000h"_s);
  EXPECT_EQ(call(B::left, S::up), esc(u"[M"_s) + chars({35, 34, 34}));
  EXPECT_EQ(call(B::wheelUp, S::down), esc(u"[M"_s) + chars({96, 34, 34}));
  pointer = CellOffset{4, 2};
  terminal.write(esc0 + u"[?1006h"_s);
  EXPECT_EQ(call(B::wheelDown, S::down), esc(u"[<65;5;3M"_s));
  EXPECT_FALSE(call(B::wheelDown, S::up));
}

}  // namespace
}  // namespace marovane::ui
