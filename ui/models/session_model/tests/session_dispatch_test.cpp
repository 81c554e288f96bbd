// A session's stream and its event dispatch: which state each event changes, what reaches the
// log, and that nothing changes once the stream said "close".

#include <gtest/gtest.h>

#include "common/shared_state/connection_type.h"
#include "common/shared_state/peer_states.h"
#include "libmarovane_test_controls.h"
#include "session_test_support.h"
#include "vqx_common/testing/log_capture.h"

namespace marovane::ui::testing {
namespace {

using Json = nlohmann::ordered_json;
using namespace Qt::Literals::StringLiterals;

class SessionDispatchTest : public SessionTest {};

TEST_F(SessionDispatchTest, PermissionsFollowTheEventsAndTheKeyboardStateNotifiesOnce) {
  startSession();
  ObservableFlag& keyboard = KeyboardEnabledState::find(context->registry(), u"123"_s);
  int notified = 0;
  QObject::connect(&keyboard, &ObservableFlag::changed, [&] { ++notified; });
  int modelChanges = 0;
  QObject::connect(&ffi->ffiModel(), &FfiModel::changed, [&] { ++modelChanges; });

  EXPECT_TRUE(ffi->ffiModel().keyboard());  // nothing sent: everything is granted
  post({{"name", "permission"}, {"keyboard", "false"}, {"clipboard", "true"}});
  EXPECT_FALSE(keyboard.value());
  EXPECT_EQ(notified, 1);
  EXPECT_FALSE(ffi->ffiModel().keyboard());
  EXPECT_TRUE(ffi->ffiModel().permission(u"clipboard"_s));
  EXPECT_TRUE(ffi->ffiModel().permission(u"restart"_s));

  // Only the name: the map stays, the model still tells its views.
  post({{"name", "permission"}});
  EXPECT_FALSE(ffi->ffiModel().keyboard());
  EXPECT_EQ(notified, 1);
  EXPECT_EQ(modelChanges, 2);
  // The cached data carries the live map.
  EXPECT_EQ(ffi->ffiModel().cachedPeerData().permissions->at(u"keyboard"_s), false);
}

TEST_F(SessionDispatchTest, UnknownAndUndecodableEventsAreLoggedAndDropped) {
  vqx::config::testing::LogCapture logs({"App::ffi_model", "App::ffi"});
  startSession();
  post({{"name", "no_such_event"}});
  postText("not json at all");
  post({{"name", "permission"}, {"keyboard", "false"}});
  const auto texts = logs.texts();
  EXPECT_NE(std::find(texts.begin(), texts.end(), "Event is not handled in the fixed branch: no_such_event"), texts.end());
  EXPECT_TRUE(std::any_of(texts.begin(), texts.end(), [](const std::string& text) {
    return text.starts_with("json.decode fail1(): ") && text.ends_with(", not json at all");
  }));
  // The stream went on after both.
  EXPECT_FALSE(ffi->ffiModel().keyboard());
}

TEST_F(SessionDispatchTest, PrivacyModeStateComesFromTheSessionOptions) {
  startSession();
  ObservableText& privacy = PrivacyModeState::find(context->registry(), u"123"_s);
  struct Case {
    Json toggle;
    Json key;
    QString expected;
  };
  const Case cases[] = {
      {true, nullptr, u"privacy_mode_impl_mag"_s},
      {true, "privacy_mode_impl_virtual_display", u"privacy_mode_impl_virtual_display"_s},
      {false, "privacy_mode_impl_virtual_display", QString()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key.dump());
    privacy.set(u"before"_s);
    queueAnswer("session_get_toggle_option_sync", c.toggle);
    if (c.toggle == true) queueAnswer("session_get_option", c.key);
    post({{"name", "update_privacy_mode"}});
    ASSERT_TRUE(pumpUntil([&] { return privacy.value() != u"before"_s; }));
    EXPECT_EQ(privacy.value(), c.expected);
  }
}

TEST_F(SessionDispatchTest, ConnectionReadySetsTheFlagsAndTheConnectionType) {
  startSession();
  ConnectionTypeState::init(context->registry(), u"123"_s);
  post({{"name", "connection_ready"}, {"secure", "true"}, {"direct", "false"}, {"stream_type", "tcp"}});
  EXPECT_EQ(ffi->ffiModel().secure(), true);
  EXPECT_EQ(ffi->ffiModel().direct(), false);
  const ConnectionType& type = ConnectionTypeState::find(context->registry(), u"123"_s);
  EXPECT_TRUE(type.isValid());
  EXPECT_EQ(type.direct().value(), u"_relay"_s);
  EXPECT_EQ(type.streamType().value(), u"tcp"_s);
  const CachedPeerData& cached = ffi->ffiModel().cachedPeerData();
  EXPECT_TRUE(cached.secure);
  EXPECT_FALSE(cached.direct);
  EXPECT_EQ(cached.streamType, u"tcp"_s);
}

TEST_F(SessionDispatchTest, ItemsAfterCloseChangeNothing) {
  startSession();
  postText("close");
  EXPECT_TRUE(ffi->closed);
  post({{"name", "permission"}, {"keyboard", "false"}});
  post({{"name", "connection_ready"}, {"secure", "true"}, {"direct", "true"}});
  EXPECT_TRUE(ffi->ffiModel().keyboard());
  EXPECT_FALSE(ffi->ffiModel().secure().has_value());
}

TEST_F(SessionDispatchTest, CloseStoresTheCanvasOnlyAfterAFrameAndEndsTheSessionUnlessHandedOver) {
  for (bool closeSession : {true, false}) {
    SCOPED_TRACE(closeSession);
    mvtest_reset();
    startSession();
    auto closed = settle(ffi->close(closeSession));
    ASSERT_TRUE(pumpUntil([&] { return closed->done; }));
    EXPECT_TRUE(callsOf("session_set_ui_option").empty());
    EXPECT_EQ(callsOf("session_close").size(), closeSession ? 1u : 0u);
    EXPECT_EQ(ffi->id, QString());
  }
}

}  // namespace
}  // namespace marovane::ui::testing

namespace marovane::ui::testing {
namespace {

TEST_F(SessionDispatchTest, SmallRowsDoWhatTheirEventSays) {
  startSession();
  int shortcutRuns = 0;
  ffi->shortcutModel().registerAction(u"send_ctrl_alt_del"_s, [&] { ++shortcutRuns; });
  ffi->inputModel().setRelativeMouseMode(true);

  post({{"name", "fingerprint"}, {"fingerprint", "ab:cd"}});
  EXPECT_EQ(FingerprintState::find(context->registry(), u"123"_s).value(), u"ab:cd"_s);
  post({{"name", "update_block_input_state"}, {"input_state", "on"}});
  EXPECT_TRUE(BlockInputState::find(context->registry(), u"123"_s).value());
  post({{"name", "portable_service_running"}, {"running", "true"}});
  EXPECT_TRUE(ffi->elevationModel().portableServiceRunning());
  post({{"name", "record_status"}, {"start", "true"}});
  EXPECT_TRUE(ffi->recordingModel().recording());
  post({{"name", "shortcut_triggered"}, {"action", "send_ctrl_alt_del"}});
  post({{"name", "shortcut_triggered"}, {"action", 5}});
  EXPECT_EQ(shortcutRuns, 1);
  post({{"name", "exit_relative_mouse_mode"}});
  EXPECT_FALSE(ffi->inputModel().relativeMouseMode());
  post({{"name", "cursor_id"}, {"id", "7"}});
  EXPECT_EQ(ffi->cursorModel().id(), u"7"_s);
  EXPECT_EQ(ffi->ffiModel().cachedPeerData().lastCursorId, Json({{"name", "cursor_id"}, {"id", "7"}}));

  // Recording is told only in remote-desktop and camera windows.
  context->setCurrentDesktopType(DesktopType::main);
  post({{"name", "record_status"}, {"start", "false"}});
  EXPECT_TRUE(ffi->recordingModel().recording());
}

TEST_F(SessionDispatchTest, ViewOnlyFromThePeerNeedsAPeerOfAtLeast120) {
  startSession();
  for (const char* version : {"1.1.9", "1.2.0"}) {
    SCOPED_TRACE(version);
    post({{"name", "peer_info"}, {"version", version}, {"platform", "Windows"}, {"displays", "[]"}});
    ASSERT_TRUE(pumpUntil([&] { return ffi->ffiModel().pi().version == QString::fromUtf8(version); }));
    post({{"name", "sync_peer_option"}, {"k", "view-only"}, {"v", true}});
    EXPECT_EQ(ffi->ffiModel().viewOnly(), std::string(version) == "1.2.0");
    EXPECT_EQ(ShowRemoteCursorState::find(context->registry(), u"123"_s).value(), std::string(version) == "1.2.0");
  }
}

TEST_F(SessionDispatchTest, ACloseLinkClosesTheWindowEvenWithSpacesAround) {
  startSession();
  post({{"name", "on_url_scheme_received"}, {"url", "  close  "}});
  ASSERT_TRUE(pumpUntil([&] { return windows->window(1).closed; }));
}

}  // namespace
}  // namespace marovane::ui::testing
