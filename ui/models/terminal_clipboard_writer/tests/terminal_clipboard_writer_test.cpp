// Who may write the clipboard from a remote terminal, and the state of a window's clipboard
// notice: which blocked writes it takes, which it drops, and how its actions are serialised.

#include <gtest/gtest.h>

#include <QSignalSpy>

#include "models/terminal_clipboard_writer/terminal_clipboard_writer.h"
#include "testing/fake_terminal_clipboard.h"

namespace marovane::ui {
namespace {

using namespace Qt::Literals::StringLiterals;

using Permission = TerminalClipboardWritePermission;

template <typename T>
T finished(QCoro::Task<T> task) {
  std::optional<T> value;
  [](QCoro::Task<T> t, std::optional<T>& out) -> QCoro::Task<void> { out = co_await std::move(t); }(std::move(task), value);
  EXPECT_TRUE(value.has_value());
  return value.value_or(T{});
}

TEST(TerminalClipboardPermission, Table) {
  struct Case {
    bool sessionAllows;
    QString option;
    bool handler;
    Permission expected;
  } cases[] = {
      {false, u"Y"_s, true, Permission::denied},  {true, u"Y"_s, false, Permission::allowed},
      {true, u""_s, true, Permission::unconfigured}, {true, u""_s, false, Permission::denied},
      {true, u"N"_s, true, Permission::denied},   {true, u"yes"_s, true, Permission::denied},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(terminalClipboardWritePermission(c.option, c.handler, c.sessionAllows), c.expected)
        << c.option.toStdString() << c.handler << c.sessionAllows;
  }
  EXPECT_EQ(toString(Permission::unconfigured), u"TerminalClipboardWritePermission.unconfigured"_s);
  EXPECT_TRUE(canHandleTerminalClipboardWriteRequest(true, u""_s));
  EXPECT_TRUE(canHandleTerminalClipboardWriteRequest(false, u"Y"_s));
  EXPECT_FALSE(canHandleTerminalClipboardWriteRequest(false, u""_s));
}

TEST(TerminalClipboardWrite, ChecksWritesThenPersists) {
  testing::FakeTerminalClipboard clipboard;
  int persisted = 0;
  auto persist = [&]() -> QCoro::Task<void> {
    ++persisted;
    co_return;
  };
  EXPECT_FALSE(finished(completeTerminalClipboardWrite([] { return false; }, u"a"_s, persist, clipboard)));
  clipboard.refuses = true;
  EXPECT_FALSE(finished(completeTerminalClipboardWrite([] { return true; }, u"b"_s, persist, clipboard)));
  EXPECT_EQ(persisted, 0);
  clipboard.refuses = false;
  EXPECT_TRUE(finished(completeTerminalClipboardWrite([] { return true; }, u"c"_s, persist, clipboard)));
  EXPECT_EQ(clipboard.stored, u"c"_s);
  EXPECT_EQ(persisted, 1);
  EXPECT_TRUE(finished(completeTerminalClipboardWrite([] { return true; }, u"d"_s, nullptr, clipboard)));
}

TEST(TerminalClipboardNoticeCoordinator, ShowsOnceActsOnTheNewestAndDropsWhileBusy) {
  TerminalClipboardNoticeCoordinator notice;
  QSignalSpy changes(&notice, &TerminalClipboardNoticeCoordinator::changed);
  const TerminalClipboardSource tab1{u"123"_s, u"123_1"_s, 1};
  const TerminalClipboardSource tab2{u"123"_s, u"123_2"_s, 2};
  auto yes = [](const TerminalClipboardSource&) { return true; };

  EXPECT_FALSE(notice.recordBlocked([](const TerminalClipboardSource&) { return false; }, u""_s, tab1, u"a"_s));
  EXPECT_FALSE(notice.recordBlocked(yes, u"N"_s, tab1, u"a"_s));
  auto shown = notice.recordBlocked(yes, u""_s, tab1, u"a"_s);
  ASSERT_TRUE(shown);
  EXPECT_TRUE(shown->needsConsent);
  EXPECT_TRUE(notice.isVisible());
  // A second write while shown replaces the request and keeps its consent kind.
  EXPECT_FALSE(notice.recordBlocked(yes, u"Y"_s, tab2, u"b"_s));
  ASSERT_TRUE(notice.current());
  EXPECT_EQ(notice.current()->payload, u"b"_s);
  EXPECT_TRUE(notice.current()->needsConsent);
  EXPECT_FALSE(notice.currentForSource(tab1));
  EXPECT_TRUE(notice.currentForSource(tab2));

  auto claimed = notice.claimCurrentAction();
  ASSERT_TRUE(claimed);
  EXPECT_FALSE(notice.actionsEnabled());
  EXPECT_FALSE(notice.claimCurrentAction());
  EXPECT_FALSE(notice.recordBlocked(yes, u""_s, tab1, u"dropped"_s));
  EXPECT_EQ(notice.current()->payload, u"b"_s);
  notice.releaseAction();
  EXPECT_TRUE(notice.actionsEnabled());

  EXPECT_TRUE(notice.beginClose());
  EXPECT_FALSE(notice.claimCurrentAction());
  notice.clear();
  EXPECT_FALSE(notice.isVisible());
  EXPECT_FALSE(notice.beginClose());
  EXPECT_GE(changes.size(), 5);

  // Without consent pending (option "Y", a refused direct write), the notice offers a hand copy.
  auto copy = notice.recordBlocked(yes, u"Y"_s, tab1, u"c"_s);
  ASSERT_TRUE(copy);
  EXPECT_FALSE(copy->needsConsent);
}

}  // namespace
}  // namespace marovane::ui
