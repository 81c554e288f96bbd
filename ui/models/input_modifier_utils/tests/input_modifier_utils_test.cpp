// What a typed or pasted text becomes on its way to the remote terminal: latched Ctrl and Alt on a
// single printable character, bracketed paste, and the paste shortcut rule.

#include <gtest/gtest.h>

#include "models/input_modifier_utils/input_modifier_utils.h"

namespace marovane::ui {
namespace {

using namespace Qt::Literals::StringLiterals;

QString esc(const QString& rest) { return QChar(char16_t(0x1b)) + rest; }
QString ch(int code) { return QString(QChar(char16_t(code))); }

TEST(TerminalInputPayload, ModifiersApplyOnlyToOnePrintableCharacter) {
  const QString flag = QString::fromUtf8("\xF0\x9F\x87\xAB\xF0\x9F\x87\xB7");  // two code points, one character
  const QString eAcute = QString::fromUtf8("\xC3\xA9");
  struct Case {
    QString text;
    bool alt;
    bool ctrl;
    QString expected;
  } cases[] = {
      {u"c"_s, false, true, ch(3)},
      {u"c"_s, true, true, esc(ch(3))},
      {u"c"_s, true, false, esc(u"c"_s)},
      {u"C"_s, false, true, ch(3)},
      {u"2"_s, false, true, u"2"_s},
      {u" "_s, false, true, ch(0)},
      {u"/"_s, false, true, ch(31)},
      {u"_"_s, false, true, ch(31)},
      {u"["_s, false, true, ch(27)},
      {u"\\"_s, false, true, ch(28)},
      {u"]"_s, false, true, ch(29)},
      {u"^"_s, false, true, ch(30)},
      {eAcute, false, true, eAcute},
      {eAcute, true, false, esc(eAcute)},
      {flag, false, true, flag},
      {flag, true, false, esc(flag)},
      {u"ab"_s, true, true, u"ab"_s},
      {u""_s, true, true, u""_s},
      {ch(13), true, true, ch(13)},
      {ch(127), true, true, ch(127)},
      {u"x"_s, false, false, u"x"_s},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(prepareTerminalInputPayload(c.text, c.alt, false, c.ctrl, TerminalInputSource::keyboard), c.expected)
        << c.text.toStdString() << " alt " << c.alt << " ctrl " << c.ctrl;
  }
}

TEST(TerminalInputPayload, PasteIgnoresModifiersAndIsFramedInBracketedPasteMode) {
  EXPECT_EQ(prepareTerminalInputPayload(u"c"_s, true, false, true, TerminalInputSource::paste), u"c"_s);
  EXPECT_EQ(prepareTerminalInputPayload(u"ls\n"_s, true, true, true, TerminalInputSource::paste),
            esc(u"[200~ls\n"_s) + esc(u"[201~"_s));
  EXPECT_EQ(terminalPastePayload(u""_s, true), esc(u"[200~"_s) + esc(u"[201~"_s));
  // The pasted text itself is not filtered: an end marker inside it stays.
  EXPECT_EQ(terminalPastePayload(esc(u"[201~"_s), false), esc(u"[201~"_s));
}

TEST(TerminalPasteShortcut, OnlyCommandVAloneOnKeyDownOrRepeat) {
  TerminalPasteKey commandV;
  commandV.keyDown = true;
  commandV.logicalKeyId = kLogicalKeyV;
  commandV.metaPressed = true;
  commandV.pasteShortcutEnabled = true;
  EXPECT_TRUE(shouldHandleTerminalPasteShortcut(commandV));

  auto with = [&](auto change) {
    TerminalPasteKey key = commandV;
    change(key);
    return shouldHandleTerminalPasteShortcut(key);
  };
  EXPECT_TRUE(with([](TerminalPasteKey& k) { k.keyDown = false, k.keyRepeat = true; }));
  EXPECT_FALSE(with([](TerminalPasteKey& k) { k.shiftPressed = true; }));
  EXPECT_FALSE(with([](TerminalPasteKey& k) { k.altPressed = true; }));
  EXPECT_FALSE(with([](TerminalPasteKey& k) { k.metaPressed = false, k.controlPressed = true; }));
  EXPECT_FALSE(with([](TerminalPasteKey& k) { k.keyDown = false; }));  // key up
  EXPECT_FALSE(with([](TerminalPasteKey& k) { k.pasteShortcutEnabled = false; }));
  EXPECT_FALSE(with([](TerminalPasteKey& k) { k.logicalKeyId = 'c'; }));
}

}  // namespace
}  // namespace marovane::ui
