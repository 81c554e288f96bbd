// OSC 52 from the remote program: which writes reach the clipboard, which wait for the user, and
// which are refused (queries, other selections, malformed or oversized data, no permission).

#include <gtest/gtest.h>

#include <QStringList>

#include "models/marovane_terminal/marovane_terminal.h"

namespace marovane::ui {
namespace {

using namespace Qt::Literals::StringLiterals;

using Permission = TerminalClipboardWritePermission;

struct Outcome {
  QStringList written;
  QStringList requested;
  QStringList succeeded;
};

// A terminal whose clipboard writer records (and refuses when told to).
struct OscTerminal {
  Outcome outcome;
  Permission permission;
  bool clipboardRefuses = false;
  MarovaneTerminal terminal;

  explicit OscTerminal(Permission p)
      : permission(p),
        terminal(MarovaneTerminal::ClipboardHooks{[this] { return permission; },
                                                  [this](const QString& payload) { outcome.requested.append(payload); },
                                                  [this](const QString& payload) { outcome.succeeded.append(payload); }}) {
    terminal.clipboardWriter = [this](QString text) -> QCoro::Task<bool> {
      if (clipboardRefuses) co_return false;
      outcome.written.append(text);
      co_return true;
    };
  }
  void osc(const QString& body) { terminal.write(QChar(char16_t(0x1b)) + QStringLiteral("]52;") + body + QChar(char16_t(7))); }
};

TEST(TerminalClipboardOsc, WritesFollowThePermissionTheSelectionAndTheData) {
  const QString hi = QStringLiteral("aGk=");  // "hi"
  struct Case {
    const char* name;
    Permission permission;
    QString body;
    QStringList written;
    QStringList requested;
  } cases[] = {
      {"allowed", Permission::allowed, u"c;"_s + hi, {u"hi"_s}, {}},
      {"empty selection is the clipboard", Permission::allowed, u";"_s + hi, {u"hi"_s}, {}},
      {"cp writes the clipboard only", Permission::allowed, u"cp;"_s + hi, {u"hi"_s}, {}},
      {"primary alone is ignored", Permission::allowed, u"p;"_s + hi, {}, {}},
      {"unknown selection letter", Permission::allowed, u"x;"_s + hi, {}, {}},
      {"a query never answers", Permission::allowed, u"c;?"_s, {}, {}},
      {"three arguments", Permission::allowed, u"c;"_s + hi + u";x"_s, {}, {}},
      {"not Base64", Permission::allowed, u"c;%%%"_s, {}, {}},
      {"not UTF-8", Permission::allowed, u"c;/w=="_s, {}, {}},
      {"empty data writes the empty text", Permission::allowed, u"c;"_s, {u""_s}, {}},
      {"undecided asks", Permission::unconfigured, u"c;"_s + hi, {}, {u"hi"_s}},
      {"denied", Permission::denied, u"c;"_s + hi, {}, {}},
      {"denied before the selection is looked at", Permission::denied, u"p;"_s + hi, {}, {}},
  };
  for (const Case& c : cases) {
    OscTerminal t(c.permission);
    t.osc(c.body);
    EXPECT_EQ(t.outcome.written, c.written) << c.name;
    EXPECT_EQ(t.outcome.requested, c.requested) << c.name;
    EXPECT_EQ(t.outcome.succeeded, c.written) << c.name;
  }
}

TEST(TerminalClipboardOsc, SixteenMebibytesAreTheLimit) {
  const QByteArray limit(16 * 1024 * 1024, 'x');
  OscTerminal atLimit(Permission::allowed);
  atLimit.osc(u"c;"_s + QString::fromLatin1(limit.toBase64()));
  ASSERT_EQ(atLimit.outcome.written.size(), 1);
  EXPECT_EQ(atLimit.outcome.written.front().size(), limit.size());

  OscTerminal overLimit(Permission::allowed);
  overLimit.osc(u"c;"_s + QString::fromLatin1(QByteArray(limit + "y").toBase64()));
  EXPECT_TRUE(overLimit.outcome.written.isEmpty());
}

TEST(TerminalClipboardOsc, AClipboardThatRefusesTurnsTheWriteIntoARequest) {
  OscTerminal t(Permission::allowed);
  t.clipboardRefuses = true;
  t.osc(u"c;aGk="_s);
  EXPECT_TRUE(t.outcome.succeeded.isEmpty());
  EXPECT_EQ(t.outcome.requested, QStringList{u"hi"_s});
}

}  // namespace
}  // namespace marovane::ui
