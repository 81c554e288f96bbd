// The emulator behind a terminal tab: what the remote program writes reaches the screen and the
// history (10,000 lines at most, CSI 3 J empties it), the modes it sets are tracked across writes,
// replies to its queries go out, and anchors follow their lines.

#include <gtest/gtest.h>

#include <QStringList>

#include "models/marovane_terminal/marovane_terminal.h"

namespace marovane::ui {
namespace {

using namespace Qt::Literals::StringLiterals;

QString esc(const QString& rest) { return QChar(char16_t(0x1b)) + rest; }

QStringList screenRows(const MarovaneTerminal& terminal) {
  QStringList rows;
  for (int row = 0; row < terminal.viewHeight(); ++row) rows.append(terminal.lineText(terminal.historyCount() + row));
  return rows;
}

QString numberedLines(int count) {
  QString text;
  for (int i = 1; i <= count; ++i) text += QStringLiteral("line %1\r\n").arg(i);
  return text;
}

TEST(MarovaneTerminal, OutputFillsTheScreenAndScrollsIntoTheHistory) {
  MarovaneTerminal terminal;
  EXPECT_EQ(terminal.viewWidth(), 80);
  EXPECT_EQ(terminal.viewHeight(), 24);
  int changes = 0;
  QObject::connect(&terminal, &MarovaneTerminal::changed, [&] { ++changes; });
  terminal.write(numberedLines(30));
  EXPECT_EQ(changes, 1) << "one notification per write";
  EXPECT_EQ(terminal.historyCount(), 7);
  EXPECT_EQ(terminal.lineText(0), u"line 1"_s);
  EXPECT_EQ(screenRows(terminal).front(), u"line 8"_s);
  EXPECT_EQ(terminal.cursor(), (CellOffset{0, 7 + 23}));
  EXPECT_EQ(terminal.textBetween({2, 1}, {3, 0}), u"e 1\nlin"_s);

  // CSI 3 J takes the history and leaves the screen.
  terminal.write(esc(u"[3J"_s));
  EXPECT_EQ(terminal.historyCount(), 0);
  EXPECT_EQ(terminal.lineCount(), 24);
  EXPECT_EQ(screenRows(terminal).front(), u"line 8"_s);
}

TEST(MarovaneTerminal, HistoryAndScreenTogetherHoldAtMostTheLineLimit) {
  MarovaneTerminal terminal({}, 100);
  terminal.write(numberedLines(500));
  EXPECT_EQ(terminal.lineCount(), 100);
  EXPECT_EQ(terminal.lineText(0), u"line 402"_s);

  // Shrinking the screen moves its top rows into the history; growing it takes them back.
  terminal.resize(80, 10);
  EXPECT_EQ(terminal.lineCount(), 100);
  EXPECT_EQ(screenRows(terminal).front(), u"line 492"_s);
  terminal.resize(80, 24);
  EXPECT_EQ(screenRows(terminal).front(), u"line 478"_s);
}

TEST(MarovaneTerminal, ResizeTellsTheHookFirstAndIgnoresEmptySizes) {
  MarovaneTerminal terminal;
  QList<QList<int>> told;
  terminal.onResize = [&](int cols, int rows, int w, int h) {
    told.append({cols, rows, w, h, terminal.viewWidth()});
  };
  terminal.resize(100, 30, 8, 16);
  terminal.resize(0, 30, 8, 16);
  ASSERT_EQ(told.size(), 2);
  EXPECT_EQ(told[0], (QList<int>{100, 30, 8, 16, 80}));
  EXPECT_EQ(terminal.viewWidth(), 100);
  EXPECT_EQ(terminal.viewHeight(), 30);
}

TEST(MarovaneTerminal, ModesFollowTheRemoteProgramAcrossSplitWrites) {
  MarovaneTerminal terminal;
  const QString sequence = esc(u"[?1003;1015h"_s) + esc(u"[?2004h"_s) + esc(u"[?1049h"_s);
  for (QChar c : sequence) terminal.write(QString(c));
  EXPECT_EQ(terminal.mouseMode(), TerminalMouseMode::upDownScrollMove);
  EXPECT_EQ(terminal.mouseReportMode(), TerminalMouseReportMode::urxvt);
  EXPECT_TRUE(terminal.bracketedPasteMode());
  EXPECT_TRUE(terminal.isUsingAltBuffer());
  EXPECT_EQ(terminal.historyCount(), 0);

  struct Case {
    const char* sequence;
    TerminalMouseMode mode;
    TerminalMouseReportMode form;
  } cases[] = {
      {"[?9h", TerminalMouseMode::clickOnly, TerminalMouseReportMode::urxvt},
      {"[?1000h", TerminalMouseMode::upDownScroll, TerminalMouseReportMode::urxvt},
      {"[?1001h", TerminalMouseMode::upDownScroll, TerminalMouseReportMode::urxvt},
      {"[?1002h", TerminalMouseMode::upDownScrollDrag, TerminalMouseReportMode::urxvt},
      {"[?1015l", TerminalMouseMode::upDownScrollDrag, TerminalMouseReportMode::normal},
      {"[?1005h", TerminalMouseMode::upDownScrollDrag, TerminalMouseReportMode::utf},
      {"[?1006h", TerminalMouseMode::upDownScrollDrag, TerminalMouseReportMode::sgr},
      {"[?1000l", TerminalMouseMode::none, TerminalMouseReportMode::sgr},
      {"[?1006l", TerminalMouseMode::none, TerminalMouseReportMode::normal},
  };
  for (const Case& c : cases) {
    terminal.write(esc(QLatin1String(c.sequence)));
    EXPECT_EQ(terminal.mouseMode(), c.mode) << c.sequence;
    EXPECT_EQ(terminal.mouseReportMode(), c.form) << c.sequence;
  }
  terminal.write(esc(u"[?1049l"_s));
  EXPECT_FALSE(terminal.isUsingAltBuffer());
}

TEST(MarovaneTerminal, RepliesKeysAndPastesGoOutAsInput) {
  MarovaneTerminal terminal;
  QStringList out;
  terminal.onOutput = [&](const QString& text) { out.append(text); };
  terminal.write(QStringLiteral("ab") + esc(u"[6n"_s));
  terminal.keyInput(TerminalKey::up);
  terminal.charInput(U'c', TerminalModifiers{false, false, true});
  terminal.paste(QStringLiteral("x"));
  terminal.write(esc(u"[?2004h"_s));
  terminal.paste(QStringLiteral("y"));
  EXPECT_EQ(out, (QStringList{esc(u"[1;3R"_s), esc(u"[A"_s), QString(QChar(char16_t(3))), u"x"_s,
                              esc(u"[200~y"_s) + esc(u"[201~"_s)}));
}

TEST(MarovaneTerminal, AnchorsFollowTheirLineAndComeLooseWhenItGoes) {
  MarovaneTerminal terminal({}, 40);
  terminal.write(numberedLines(30));
  const int line = terminal.historyCount() + 2;  // "line 10"
  TerminalCellAnchor anchor = terminal.createAnchor({3, line});
  terminal.write(numberedLines(5));
  ASSERT_TRUE(anchor.attached());
  EXPECT_EQ(terminal.lineText(anchor.offset().y), u"line 10"_s);
  terminal.write(numberedLines(20));
  EXPECT_FALSE(anchor.attached());

  // An anchor of the alternate screen comes loose when the program leaves it.
  terminal.write(esc(u"[?1049h"_s));
  TerminalCellAnchor onAlternate = terminal.createAnchor({0, 0});
  EXPECT_TRUE(onAlternate.attached());
  terminal.write(esc(u"[?1049l"_s) + esc(u"[?1049h"_s));
  EXPECT_FALSE(onAlternate.attached());
}

}  // namespace
}  // namespace marovane::ui
