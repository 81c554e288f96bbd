// The notes of an audited connection over a session of the stand-in core: when the note is asked
// for, what its input does with Enter and Escape, what the end-of-connection note stores, its
// variants beside a relay hint, the toolbar's note, and the closing routines around them.

#include "common/widgets/dialog/audit_note_dialogs.h"

#include <QCheckBox>
#include <QLabel>

#include "common/widgets/dialog/note_text_field.h"
#include "generated_bridge/bridge_result.h"
#include "generated_bridge/marovane_impl.h"
#include "libmarovane_test_controls.h"
#include "models/platform_model/platform_ffi.h"
#include "models/session_model/ffi.h"
#include "session_dialogs_fixture.h"
#include "vqx_common/testing/log_capture.h"

namespace marovane::ui::testing {
namespace {

using namespace Qt::StringLiterals;

const nlohmann::ordered_json kAuditedPeer = {{"flow", "none"}, {"audit_server", "http://127.0.0.1:9"}};

class AuditNoteDialogsTest : public SessionDialogsTest {
 protected:
  bridge::MarovaneImpl& core() { return context->platformFFI().ffiBind(); }
  void startAudited() {
    start(kAuditedPeer);
    askForNoteAtEnd(core(), ffi->sessionId());
  }
  std::shared_ptr<Outcome<bool>> askAtClose(std::optional<ConnEndMessage> message = std::nullopt) {
    auto answer = settle(showConnEndAuditDialogCloseCanceled(ffi, std::move(message)));
    pumpUntil([&] { return answer->done || dialog() != nullptr; });
    return answer;
  }
  bool finished(const std::shared_ptr<Outcome<bool>>& answer) {
    return pumpUntil([&] { return answer->done; }, std::chrono::seconds(10),
                     [this] { clock.advance(std::chrono::milliseconds(100)); });
  }
  QString asking() { return core().mainGetLocalOption(u"allow-ask-for-note"_s).value_or(QString()); }
};

TEST_F(AuditNoteDialogsTest, TheNoteIsAskedOnlyForAnAuditedConnectionWithoutANote) {
  struct Case {
    const char* name;
    nlohmann::ordered_json peer;
    const char* asking;
    bool guid;
    const char* noteSent;
    bool closingEndsSession;
    bool whenOpen;
    bool whenClosing;
  };
  const Case cases[] = {
      {"audited", kAuditedPeer, "Y", true, nullptr, true, true, true},
      {"asking off", kAuditedPeer, "", true, nullptr, true, false, false},
      {"no audit server", {{"flow", "none"}}, "Y", true, nullptr, true, false, false},
      {"no GUID", kAuditedPeer, "Y", false, nullptr, true, false, false},
      {"a note sent", kAuditedPeer, "Y", true, "seen", true, false, false},
      {"another window keeps the session", kAuditedPeer, "Y", true, nullptr, false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    start(c.peer);
    auto set = settle(core().mainSetLocalOption(u"allow-ask-for-note"_s, QString::fromLatin1(c.asking)));
    ASSERT_TRUE(pumpUntil([&] { return set->done; }));
    if (c.guid) {
      auto recorded = settle(core().sessionSetAuditGuid(ffi->sessionId(), u"guid-1"_s));
      ASSERT_TRUE(pumpUntil([&] { return recorded->done; }));
    }
    if (c.noteSent) {
      auto sent = settle(core().sessionSendNote(ffi->sessionId(), QString::fromLatin1(c.noteSent)));
      ASSERT_TRUE(pumpUntil([&] { return sent->done; }));
    }
    EXPECT_EQ(allowAskForNoteAtEndOfConnection(ffi.get(), false), c.whenOpen);
    if (!c.closingEndsSession) queueAnswer("will_session_close_close_session", false);
    EXPECT_EQ(allowAskForNoteAtEndOfConnection(ffi.get(), true), c.whenClosing);
  }
  EXPECT_FALSE(allowAskForNoteAtEndOfConnection(nullptr, false));
}

TEST_F(AuditNoteDialogsTest, EnterInTheNoteStartsALineEscapeLeavesAndTheNoteStopsAt256) {
  startAudited();
  auto answer = askAtClose();
  auto* note = waitFor<NoteTextField>();
  ASSERT_NE(note, nullptr);
  QTest::keyClicks(note->editor(), u"a"_s);
  key(Qt::Key_Return, note->editor());
  QTest::keyClicks(note->editor(), u"b"_s);
  EXPECT_EQ(note->text(), u"a\nb"_s);
  EXPECT_FALSE(answer->done) << "Enter in the note never submits";
  note->editor()->insertPlainText(QString(300, u'x'));
  EXPECT_EQ(note->text().size(), NoteTextField::kMaxLength);
  key(Qt::Key_Escape, note->editor());
  ASSERT_TRUE(finished(answer));
  EXPECT_EQ(answer->value, std::optional<bool>(true)) << "Escape in the note cancels the closing";
  EXPECT_TRUE(settledCalls("main_http_request").empty());
}

TEST_F(AuditNoteDialogsTest, OkWithoutANoteSendsNothingButStoresTheChoice) {
  startAudited();
  auto answer = askAtClose();
  auto* ask = waitFor<QCheckBox>();
  ASSERT_NE(ask, nullptr);
  EXPECT_TRUE(ask->isChecked()) << "the box starts from the option";
  EXPECT_EQ(ask->text(), u"Ask for a note when a connection ends"_s);
  EXPECT_EQ(newestDialogButtons(*page), (QStringList{u"Cancel"_s, u"OK"_s}));
  ask->click();
  ASSERT_TRUE(press(u"OK"_s));
  ASSERT_TRUE(finished(answer));
  EXPECT_EQ(answer->value, std::optional<bool>(false)) << "the closing goes on";
  EXPECT_TRUE(callsOf("main_http_request").empty());
  EXPECT_TRUE(asking().isEmpty()) << "asking is off now";
  EXPECT_FALSE(allowAskForNoteAtEndOfConnection(ffi.get(), true)) << "so the next closing asks no more";
}

TEST_F(AuditNoteDialogsTest, AFixedChoiceHasNoBoxAndIsNeverWritten) {
  QTemporaryDir folder;
  useStandinConfiguration(folder.path(), {{"peer", kAuditedPeer}, {"override-settings", {{"allow-ask-for-note", "Y"}}}});
  startSession();
  page->show();
  auto recorded = settle(core().sessionSetAuditGuid(ffi->sessionId(), u"guid-1"_s));
  ASSERT_TRUE(pumpUntil([&] { return recorded->done; }));
  auto answer = askAtClose();
  ASSERT_NE(waitFor<NoteTextField>(), nullptr);
  EXPECT_EQ(dialog()->findChild<QCheckBox*>(), nullptr);
  const std::size_t writes = callsOf("main_set_local_option").size();
  ASSERT_TRUE(press(u"OK"_s));
  ASSERT_TRUE(finished(answer));
  EXPECT_EQ(callsOf("main_set_local_option").size(), writes);
}

TEST_F(AuditNoteDialogsTest, BesideARelayHintTheNoteReconnectsAndEscapeStays) {
  struct Case {
    const char* type;
    QStringList buttons;
    const char* pressed;  // null: Escape
    bool forceRelay;
  };
  const Case cases[] = {
      {"relay-hint", {u"Retry"_s, u"OK"_s}, "Retry", false},
      {"relay-hint2", {u"Retry"_s, u"Connect via relay"_s, u"OK"_s}, "Connect via relay", true},
      {"error", {u"OK"_s}, nullptr, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    startAudited();
    auto answer = askAtClose(ConnEndMessage{QString::fromLatin1(c.type), u"Connection Error"_s, u"Failed"_s});
    ASSERT_NE(waitFor<NoteTextField>(), nullptr);
    EXPECT_EQ(newestDialogButtons(*page), c.buttons);
    const std::size_t reconnects = callsOf("session_reconnect").size();
    if (c.pressed) {
      ASSERT_TRUE(press(QString::fromLatin1(c.pressed)));
    } else {
      key(Qt::Key_Escape);
    }
    ASSERT_TRUE(finished(answer));
    EXPECT_EQ(answer->value, std::optional<bool>(true)) << "the user stays with the session";
    const auto calls = settledCalls("session_reconnect");
    ASSERT_EQ(calls.size() - reconnects, c.pressed ? 1u : 0u);
    if (c.pressed) {
      EXPECT_EQ(calls.back()["forceRelay"], c.forceRelay);
    }
  }
}

TEST_F(AuditNoteDialogsTest, TheToolbarNoteStartsFromTheLastOneAndSendsItAsTyped) {
  startAudited();
  auto sent = settle(core().sessionSendNote(ffi->sessionId(), u"first"_s));
  ASSERT_TRUE(pumpUntil([&] { return sent->done; }));
  showAuditDialog(ffi);
  auto* note = waitFor<NoteTextField>();
  ASSERT_NE(note, nullptr);
  EXPECT_EQ(note->text(), u"first"_s);
  key(Qt::Key_Return, note->editor());
  QTest::keyClicks(note->editor(), u" second "_s);
  ASSERT_TRUE(press(u"OK"_s));
  const auto calls = settledCalls("session_send_note");
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls.back()["note"], "first\n second ");
  EXPECT_EQ(dialog(), nullptr);
}

TEST_F(AuditNoteDialogsTest, ClosingAsksTheNoteWhenAllowedElseThePlainQuestion) {
  for (bool audited : {false, true}) {
    SCOPED_TRACE(audited);
    if (audited) {
      startAudited();
    } else {
      start();
    }
    TabInfo tab;
    tab.key = u"123"_s;
    tabs->add(tab);
    bridge::runLogged(clientClose(ffi), "clientClose");
    ASSERT_TRUE(pumpUntil([&] { return dialog() != nullptr; }));
    EXPECT_EQ(dialog()->findChild<NoteTextField*>() != nullptr, audited);
    bool asked = false;
    for (auto* label : dialog()->findChildren<QLabel*>()) asked = asked || label->text() == u"Are you sure to close the connection?"_s;
    EXPECT_TRUE(asked);
    ASSERT_TRUE(press(u"Cancel"_s));
    deliverReplies();
    EXPECT_FALSE(tabClosed()) << "Cancel keeps the tab";
    bridge::runLogged(clientClose(ffi), "clientClose");
    ASSERT_TRUE(pumpUntil([&] { return dialogButtonNamed(*page, u"OK"_s) != nullptr; }));
    ASSERT_TRUE(press(u"OK"_s));
    ASSERT_TRUE(pumpUntil([&] { return tabClosed(); }, std::chrono::seconds(10),
                          [this] { clock.advance(std::chrono::milliseconds(100)); }));
  }
}

TEST_F(AuditNoteDialogsTest, ATabWithoutASessionPageClosesWithoutAsking) {
  startAudited();
  vqx::config::testing::LogCapture log({"App::audit_note"});
  for (const QString& key : {u"123"_s, u"999"_s}) {
    auto answer = settle(desktopTryShowTabAuditDialogCloseCancelled(key, *tabs));
    ASSERT_TRUE(pumpUntil([&] { return answer->done; }));
    EXPECT_EQ(answer->value, std::optional<bool>(false));
  }
  EXPECT_EQ(dialog(), nullptr);
  ASSERT_EQ(log.texts().size(), 2u);
  EXPECT_TRUE(log.texts()[1].starts_with("Failed to show audit dialog: ")) << log.texts()[1];
}

}  // namespace
}  // namespace marovane::ui::testing
