// The set-password dialog in a window over the stand-in core: what it offers for each kind of
// stored password, the errors each field keeps while the other is typed in, and a store the core
// refuses.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include "common/widgets/dialog/dialog_text_field.h"
#include "common/widgets/overlay_dialog_manager.h"
#include "common/window_context/window_context.h"
#include "desktop/pages/desktop_home_page/set_password_dialog.h"
#include "models/session_model/ffi.h"
#include "models/session_model/session_registry.h"
#include "shell_test_support.h"

namespace marovane::ui::testing {
namespace {

using namespace Qt::StringLiterals;

const QString kHiddenTip = u"A permanent password is set (hidden)."_s;
const QString kPresetTip = u"The preset password is in use."_s;
const QString kFailed = u"Prompt: Failed"_s;

class SetPasswordDialogWindowTest : public StandinTest {
 protected:
  void SetUp() override {
    StandinTest::SetUp();
    context = startedWindow(time.clock());
    ASSERT_TRUE(context);
    initGlobalFFI(*context);
    host.resize(800, 600);
    host.show();
    dialogs().setOverlayState(&host);
  }
  void TearDown() override {
    dialogs().dismissAll();
    context.reset();
    StandinTest::TearDown();
  }
  OverlayDialogManager& dialogs() { return globalFFI(*context)->dialogManager(); }
  // Opens the dialog and waits until its fields are there.
  void open() {
    auto opened = settle(setPasswordDialog(*context, [this] { ++notEmptyCalls; }));
    ASSERT_TRUE(pumpUntil([&] { return opened->done && field(u"confirmation"_s) != nullptr; }));
  }
  bool isOpen() { return !dialogs().tags().isEmpty(); }
  DialogTextField* field(const QString& name) const {
    // Fields of a dialog that went stay until control returns to the event loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    auto* edit = host.findChild<QLineEdit*>(name);
    return edit != nullptr ? qobject_cast<DialogTextField*>(edit->parentWidget()) : nullptr;
  }
  // The error under a field; a text of its own when the dialog has gone.
  QString errorOf(const QString& name) const {
    DialogTextField* shown = field(name);
    return shown != nullptr ? shown->errorText() : u"(no dialog)"_s;
  }
  QAbstractButton* button(const QString& label) const {
    for (auto* each : host.findChildren<QAbstractButton*>()) {
      if (each->text() == label) return each;
    }
    return nullptr;
  }
  bool shows(const QString& text) const {
    for (auto* label : host.findChildren<QLabel*>()) {
      if (label->isVisible() && label->text() == text) return true;
    }
    return false;
  }
  void storeInCore(const QString& password) {
    auto stored = settle(bridge.mainSetPermanentPasswordWithResult(password));
    ASSERT_TRUE(pumpUntil([&] { return stored->done; }));
    ASSERT_EQ(stored->value, std::optional<bool>(true));
  }
  void type(const QString& name, const QString& text) { QTest::keyClicks(field(name)->lineEdit(), text); }
  void submit() { QTest::keyClick(field(u"password"_s)->lineEdit(), Qt::Key_Return); }
  void settleReplies() {
    for (int i = 0; i < 8; ++i) deliverReplies();
  }

  ManualClock time;
  std::unique_ptr<WindowContext> context;
  QWidget host;
  int notEmptyCalls = 0;
};

TEST_F(SetPasswordDialogWindowTest, RemoveOnlyForAPasswordSetHereAndTheTipOfWhatIsInUse) {
  struct Case {
    const char* what;
    std::function<void()> prepare;
    bool remove;
    QString tip;  // "" for none
  };
  const Case cases[] = {
      {"no permanent password", [] {}, false, {}},
      {"one set on this machine", [this] { storeInCore(u"Abcdefg1"_s); }, true, kHiddenTip},
      // The core reports a password in force that was not set here: the build's preset.
      {"a preset one in use",
       [] {
         queueAnswer("main_get_common", "false");
         queueAnswer("main_get_common", "true");
       },
       false, kPresetTip},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.prepare();
    open();
    EXPECT_EQ(button(u"Remove"_s) != nullptr, c.remove);
    EXPECT_EQ(shows(kHiddenTip), c.tip == kHiddenTip);
    EXPECT_EQ(shows(kPresetTip), c.tip == kPresetTip);
    dialogs().dismissAll();
    ASSERT_TRUE(pumpUntil([&] { return !isOpen(); }));
  }
}

TEST_F(SetPasswordDialogWindowTest, TypingClearsOnlyTheErrorOfTheFieldTypedIn) {
  struct Case {
    const char* what;
    const char* password;
    const char* confirmation;
    const char* withError;
    const char* other;
  };
  const Case cases[] = {
      {"a weak password", "abc123", "abc123", "password", "confirmation"},
      {"a mismatch", "Abcdefg1", "Abcdefg2", "confirmation", "password"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    open();
    type(u"password"_s, QString::fromUtf8(c.password));
    type(u"confirmation"_s, QString::fromUtf8(c.confirmation));
    submit();
    const QString withError = QString::fromUtf8(c.withError);
    const QString error = errorOf(withError);
    ASSERT_FALSE(error.isEmpty());
    type(QString::fromUtf8(c.other), u"x"_s);
    EXPECT_EQ(errorOf(withError), error) << "typing in the other field";
    type(withError, u"x"_s);
    EXPECT_EQ(errorOf(withError), QString()) << "typing in its own field";
    dialogs().dismissAll();
    ASSERT_TRUE(pumpUntil([&] { return !isOpen(); }));
  }
}

TEST_F(SetPasswordDialogWindowTest, ARefusedStoreKeepsTheDialogWithFailedAndCallsBackOnlyOnceStored) {
  open();
  type(u"password"_s, u"Abcdefg1"_s);
  type(u"confirmation"_s, u"Abcdefg1"_s);
  queueAnswer("main_set_permanent_password_with_result", false);
  submit();
  ASSERT_TRUE(pumpUntil([&] { return errorOf(u"password"_s) == kFailed; }));
  settleReplies();
  ASSERT_TRUE(isOpen());
  EXPECT_EQ(field(u"password"_s)->text(), u"Abcdefg1"_s);
  EXPECT_EQ(field(u"confirmation"_s)->text(), u"Abcdefg1"_s);
  EXPECT_EQ(notEmptyCalls, 0) << "called back after a refused store";

  // The same texts stored: the callback runs once and the dialog goes.
  submit();
  ASSERT_TRUE(pumpUntil([&] { return !isOpen(); }));
  EXPECT_EQ(notEmptyCalls, 1);
}

TEST_F(SetPasswordDialogWindowTest, ARefusedRemovalKeepsTheDialogWithFailed) {
  storeInCore(u"Abcdefg1"_s);
  open();
  queueAnswer("main_set_permanent_password_with_result", false);
  button(u"Remove"_s)->click();
  ASSERT_TRUE(pumpUntil([&] { return errorOf(u"password"_s) == kFailed; }));
  ASSERT_TRUE(isOpen());
  button(u"Remove"_s)->click();
  ASSERT_TRUE(pumpUntil([&] { return !isOpen(); }));
  EXPECT_EQ(notEmptyCalls, 0) << "removing stores no password";
}

}  // namespace
}  // namespace marovane::ui::testing
