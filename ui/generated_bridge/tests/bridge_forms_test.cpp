#include <functional>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "fake_core.h"
#include "generated_bridge/marovane_impl.h"
#include "test_messages.h"
#include "test_support.h"

namespace marovane::bridge {
namespace {

using testing::FakeCore;
using testing::MessageArena;
using testing::bridgeErrorOf;
using testing::deliverQueued;
using testing::settle;

// The generated methods return what their form returns.
static_assert(
    std::is_same_v<decltype(std::declval<MarovaneImpl&>().mainGetLocalOption(QString())), BridgeResult<QString>>);
static_assert(
    std::is_same_v<decltype(std::declval<MarovaneImpl&>().mainSetEnv(QString(), QString())), BridgeResult<void>>);
static_assert(std::is_same_v<decltype(std::declval<MarovaneImpl&>().mainGetOption(QString())), QCoro::Task<QString>>);

class BridgeFormsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    core.define("wire_main_get_option", &FakeCore::recordPort<wire_uint_8_list*>);
    core.define("wire_main_set_option", &FakeCore::recordPort<wire_uint_8_list*, wire_uint_8_list*>);
    core.define("wire_session_get_cursor_shape", &FakeCore::recordPort<wire_uint_8_list*, wire_uint_8_list*>);
    core.define("wire_main_get_local_option", &FakeCore::answerSync<wire_uint_8_list*>);
    core.define("wire_session_start", &FakeCore::recordPort<wire_uint_8_list*, wire_uint_8_list*>);
    core.define("wire_start_global_event_stream", &FakeCore::recordPort<wire_uint_8_list*>);
    impl = std::make_unique<MarovaneImpl>(slot, core.resolver());
  }

  // Ends every call still waiting, so that no task outlives the test.
  void TearDown() override {
    for (std::int64_t port : core.ports) core.post(port, m.list({m.i32(2)}));
    deliverQueued();
  }

  std::int64_t lastPort() const { return core.ports.back(); }

  FakeCore core;
  MessageArena m;
  WindowBridgeSlot slot;
  std::unique_ptr<MarovaneImpl> impl;
};

// What a stream listener was told.
struct Heard {
  std::vector<EventToUI> items;
  std::vector<std::string> errors;
  int done = 0;
};

StreamSubscription listenTo(BridgeStream<EventToUI>& stream, Heard& heard) {
  return stream.listen([&heard](EventToUI item) { heard.items.push_back(std::move(item)); },
                       [&heard](const std::exception_ptr& e) { heard.errors.push_back(errorText(e)); },
                       [&heard] { ++heard.done; });
}

TEST_F(BridgeFormsTest, AsyncCompletesWithTheFirstMessageAndNeverSeesASecond) {
  auto outcome = settle(impl->mainGetOption(QStringLiteral("key")));
  ASSERT_EQ(core.ports.size(), 1u);
  EXPECT_TRUE(core.post(lastPort(), m.list({m.i32(0), m.text("first")})));
  EXPECT_TRUE(core.post(lastPort(), m.list({m.i32(1), m.text("E"), m.text("second"), m.null()})));
  EXPECT_FALSE(outcome->done) << "replies arrive through the event loop";
  deliverQueued();
  ASSERT_TRUE(outcome->done);
  EXPECT_EQ(outcome->value, QStringLiteral("first"));
  EXPECT_FALSE(core.post(lastPort(), m.list({m.i32(0), m.text("third")}))) << "the port closed on the first";
  EXPECT_EQ(impl->platform().openPortCount(), 0u);
}

TEST_F(BridgeFormsTest, AsyncRepliesOtherThanSuccessFailTheTask) {
  struct Case {
    const char* name;
    std::function<PortMessage*(MessageArena&)> reply;
    std::string error;
    std::optional<std::string> code;
  };
  const Case cases[] = {
      {"end of stream", [](MessageArena& m) { return m.list({m.i32(2)}); }, StreamEndedError().what(), {}},
      {"core failure", [](MessageArena& m) { return m.list({m.i32(1), m.text("E42"), m.text("no way"), m.i32(7)}); },
       "BridgeError(code: E42, message: no way, details: 7)", "E42"},
      {"unsupported action", [](MessageArena& m) { return m.list({m.i32(5), m.text("x")}); },
       "Unsupported message, action=5 raw=[5, x]", {}},
      {"payload of the wrong type", [](MessageArena& m) { return m.list({m.i32(0), m.i32(42)}); },
       "expected text but got integer", {}},
      {"refused record", [](MessageArena& m) { return m.raw(9); }, "Can't read invalid data type 9", {}},
  };
  for (const auto& c : cases) {
    auto outcome = settle(impl->mainGetOption(QStringLiteral("key")));
    core.post(lastPort(), c.reply(m));
    deliverQueued();
    ASSERT_TRUE(outcome->done) << c.name;
    EXPECT_FALSE(outcome->value) << c.name;
    EXPECT_EQ(outcome->errorText(), c.error) << c.name;
    std::optional<std::string> code;
    if (auto bridgeError = bridgeErrorOf(outcome->error)) {
      code = bridgeError->code();
      EXPECT_EQ(bridgeError->operation(), "main_get_option") << c.name << ": named for the log";
    }
    EXPECT_EQ(code, c.code) << c.name;
  }
}

TEST_F(BridgeFormsTest, AsyncUnitDiscardsWhateverPayloadComes) {
  auto outcome = settle(impl->mainSetOption(QStringLiteral("k"), QStringLiteral("v")));
  core.post(lastPort(), m.list({m.i32(0), m.list({m.text("ignored"), m.real(2.5)})}));
  deliverQueued();
  EXPECT_TRUE(outcome->done);
  EXPECT_FALSE(outcome->error);
}

TEST_F(BridgeFormsTest, SyncAnswersAreDecodedOrFailAndTheRecordIsFreedOnce) {
  struct Case {
    const char* name;
    std::function<PortMessage*(MessageArena&)> answer;
    std::optional<QString> value;
    std::string code;
    std::string message;
  };
  const Case cases[] = {
      {"ok", [](MessageArena& m) { return m.list({m.text("v"), m.boolean(true)}); }, QStringLiteral("v"), "", ""},
      {"not ok", [](MessageArena& m) { return m.list({m.text("refused"), m.boolean(false)}); }, {}, "EXECUTE_SYNC",
       "refused"},
      {"not ok, payload not text", [](MessageArena& m) { return m.list({m.i32(42), m.boolean(false)}); }, {},
       "EXECUTE_SYNC_ABORT", "expected text but got integer"},
      {"ok, payload of the wrong type", [](MessageArena& m) { return m.list({m.null(), m.boolean(true)}); }, {},
       "EXECUTE_SYNC_ABORT", "expected text but got null"},
      {"flag not a bool", [](MessageArena& m) { return m.list({m.text("v"), m.i32(1)}); }, {}, "EXECUTE_SYNC_ABORT",
       "expected bool but got integer"},
      {"not a pair", [](MessageArena& m) { return m.list({m.text("v")}); }, {}, "EXECUTE_SYNC_ABORT",
       "expected [payload, ok] but got a list of 1"},
      {"refused record", [](MessageArena& m) { return m.raw(11); }, {}, "EXECUTE_SYNC_ABORT",
       "Can't read invalid data type 11"},
  };
  for (const auto& c : cases) {
    core.syncAnswer = c.answer(m);
    BridgeResult<QString> result = impl->mainGetLocalOption(QStringLiteral("k"));
    if (result) {
      EXPECT_EQ(std::optional(*result), c.value) << c.name;
    } else {
      const BridgeError& error = result.error();
      EXPECT_FALSE(c.value) << c.name << ": " << error.what();
      EXPECT_EQ(error.code(), c.code) << c.name;
      EXPECT_EQ(error.message(), c.message) << c.name;
      EXPECT_EQ(error.details().has_value(), c.code == kExecuteSyncAbort) << c.name << ": the stack, for aborts";
      EXPECT_EQ(error.operation(), "main_get_local_option") << c.name;
    }
    EXPECT_EQ(core.frees[core.syncAnswer], 1) << c.name;
  }
}

TEST_F(BridgeFormsTest, AMissingExportFailsInEachFormAndIsLookedUpAgain) {
  core.remove("wire_main_get_option");
  core.remove("wire_main_get_local_option");
  core.remove("wire_session_start");

  for (int call = 1; call <= 2; ++call) {
    // Nothing is thrown at the caller: the task has failed by the time it is returned.
    QCoro::Task<QString> asked = impl->mainGetOption(QStringLiteral("k"));
    auto outcome = settle(std::move(asked));
    ASSERT_TRUE(outcome->done);
    EXPECT_THROW(std::rethrow_exception(outcome->error), MissingExportError);
    EXPECT_NE(outcome->errorText().find("wire_main_get_option"), std::string::npos) << outcome->errorText();
    EXPECT_EQ(core.lookups("wire_main_get_option"), call);
    EXPECT_EQ(impl->platform().openPortCount(), 0u) << "the reply port closed with the failed call";

    BridgeResult<QString> result = impl->mainGetLocalOption(QStringLiteral("k"));
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().code(), kExecuteSyncAbort);
    EXPECT_NE(result.error().message().find("wire_main_get_local_option"), std::string::npos)
        << result.error().message();
    EXPECT_EQ(core.lookups("wire_main_get_local_option"), call);
  }
  EXPECT_TRUE(core.frees.empty()) << "nothing to free when the call itself failed";

  Heard heard;
  auto stream = impl->sessionStart(QUuid::createUuid(), QStringLiteral("peer"));
  auto subscription = listenTo(stream, heard);
  EXPECT_TRUE(heard.errors.empty()) << "told through the event loop";
  deliverQueued();
  ASSERT_EQ(heard.errors.size(), 1u);
  EXPECT_NE(heard.errors[0].find("wire_session_start"), std::string::npos);
  EXPECT_EQ(heard.done, 1);
  EXPECT_EQ(impl->platform().openPortCount(), 0u);

  // Once the export exists, the next call binds it.
  core.define("wire_main_get_option", &FakeCore::recordPort<wire_uint_8_list*>);
  auto bound = settle(impl->mainGetOption(QStringLiteral("k")));
  EXPECT_FALSE(bound->done);
  EXPECT_EQ(core.ports.size(), 1u);
}

TEST_F(BridgeFormsTest, ABoundExportIsLookedUpOnce) {
  impl->mainGetOption(QStringLiteral("a"));
  impl->mainGetOption(QStringLiteral("b"));
  EXPECT_EQ(core.lookups("wire_main_get_option"), 1);
  EXPECT_EQ(core.lookups("store_post_cobject"), 1);
  EXPECT_EQ(core.lookups("wire_main_set_option"), 0) << "an export that is never used is never looked up";
}

TEST_F(BridgeFormsTest, AStreamNeverListenedToNeverReachesTheCore) {
  {
    auto stream = impl->sessionStart(QUuid::createUuid(), QStringLiteral("peer"));
  }
  EXPECT_TRUE(core.ports.empty());
  EXPECT_TRUE(core.byteRecords.empty()) << "its arguments are not converted either";
  EXPECT_EQ(core.lookups("wire_session_start"), 0);
}

TEST_F(BridgeFormsTest, StreamsOfOneOperationCountTheirPortNames) {
  Heard first, second, global;
  auto a = impl->sessionStart(QUuid::createUuid(), QStringLiteral("p1"));
  auto b = impl->sessionStart(QUuid::createUuid(), QStringLiteral("p2"));
  auto g = impl->startGlobalEventStream(QStringLiteral("main"));
  auto subA = listenTo(a, first);
  auto subB = listenTo(b, second);
  auto subG = g.listen([](QString) {});
  EXPECT_EQ(subA.portName(), std::string(kStreamPortPrefix) + "session_start_0");
  EXPECT_EQ(subB.portName(), std::string(kStreamPortPrefix) + "session_start_1");
  EXPECT_EQ(subG.portName(), std::string(kStreamPortPrefix) + "start_global_event_stream_0");
  ASSERT_EQ(core.ports.size(), 3u);
  EXPECT_EQ(impl->platform().portName(core.ports[1]), subB.portName());
}

TEST_F(BridgeFormsTest, AStreamDeliversItemsInOrderUntilItsEnd) {
  Heard heard;
  QUuid session = QUuid::createUuid();
  auto stream = impl->sessionStart(session, QStringLiteral("peer"));
  auto subscription = listenTo(stream, heard);
  ASSERT_EQ(core.ports.size(), 1u);
  ASSERT_EQ(core.byteRecords.size(), 2u);
  EXPECT_EQ(core.byteRecords[0].bytes().size(), 16u) << "the session id";
  EXPECT_EQ(core.byteRecords[1].bytes(), (std::vector<std::uint8_t>{'p', 'e', 'e', 'r'}));

  std::int64_t port = lastPort();
  core.post(port, m.list({m.i32(0), m.list({m.i32(1), m.i32(2)})}));
  core.post(port, m.list({m.i32(0), m.list({m.i32(0), m.text("close")})}));
  core.post(port, m.list({m.i32(2)}));
  deliverQueued();
  EXPECT_EQ(heard.items, (std::vector<EventToUI>{EventToUI_Rgba{2}, EventToUI_Event{QStringLiteral("close")}}));
  EXPECT_TRUE(heard.errors.empty());
  EXPECT_EQ(heard.done, 1);
  EXPECT_FALSE(subscription.isActive());
  EXPECT_FALSE(core.post(port, m.list({m.i32(0), m.list({m.i32(1), m.i32(3)})})));
}

TEST_F(BridgeFormsTest, AFailureEndsTheStreamWithItsError) {
  struct Case {
    const char* name;
    std::function<PortMessage*(MessageArena&)> message;
    std::string error;
  };
  const Case cases[] = {
      {"unknown item tag", [](MessageArena& m) { return m.list({m.i32(0), m.list({m.i32(4), m.i32(0)})}); },
       "unreachable"},
      {"cursor colors that are not bytes",
       [](MessageArena& m) {
         return m.list({m.i32(0), m.list({m.i32(3), m.text("c"), m.i32(0), m.i32(0), m.i32(1), m.i32(1),
                                          m.list({m.i32(1), m.i32(2), m.i32(3), m.i32(4)})})});
       },
       "expected typed list but got list"},
      {"core failure", [](MessageArena& m) { return m.list({m.i32(1), m.text("GONE"), m.text("peer left"), m.null()}); },
       "BridgeError(code: GONE, message: peer left, details: null)"},
      {"unsupported action", [](MessageArena& m) { return m.list({m.i32(3)}); }, "Unsupported message, action=3 raw=[3]"},
  };
  for (const auto& c : cases) {
    Heard heard;
    auto stream = impl->sessionStart(QUuid::createUuid(), QStringLiteral("peer"));
    auto subscription = listenTo(stream, heard);
    std::int64_t port = lastPort();
    core.post(port, m.list({m.i32(0), m.list({m.i32(1), m.i32(0)})}));
    core.post(port, c.message(m));
    core.post(port, m.list({m.i32(0), m.list({m.i32(1), m.i32(1)})}));  // queued before the error was handled
    deliverQueued();
    EXPECT_EQ(heard.items.size(), 1u) << c.name;
    EXPECT_EQ(heard.errors, std::vector<std::string>{c.error}) << c.name;
    EXPECT_EQ(heard.done, 1) << c.name;
    EXPECT_FALSE(core.post(port, m.list({m.i32(2)}))) << c.name << ": the port is closed";
  }
}

TEST_F(BridgeFormsTest, CancellingAStreamClosesItsPortSilently) {
  Heard heard;
  auto stream = impl->sessionStart(QUuid::createUuid(), QStringLiteral("peer"));
  auto subscription = listenTo(stream, heard);
  std::int64_t port = lastPort();
  core.post(port, m.list({m.i32(0), m.list({m.i32(1), m.i32(0)})}));
  subscription.cancel();
  deliverQueued();
  EXPECT_TRUE(heard.items.empty());
  EXPECT_EQ(heard.done, 0);
  EXPECT_FALSE(core.post(port, m.list({m.i32(2)})));
  EXPECT_EQ(core.ports.size(), 1u) << "nothing is sent to the core";
}

TEST_F(BridgeFormsTest, AMalformedCursorShapeFailsItsCall) {
  auto outcome = settle(impl->sessionGetCursorShape(QUuid::createUuid(), QStringLiteral("c1")));
  core.post(lastPort(), m.list({m.i32(0), m.list({m.i32(1), m.i32(2), m.i32(3), m.i32(4), m.bytes({}), m.i32(6)})}));
  deliverQueued();
  EXPECT_EQ(outcome->errorText(), "unexpected arr length: expect 5 but see 6");
}

TEST_F(BridgeFormsTest, MessagesPostedFromAnotherThreadArriveInPostingOrder) {
  std::vector<QString> items;
  auto stream = impl->startGlobalEventStream(QStringLiteral("main"));
  auto subscription = stream.listen([&items](QString item) { items.push_back(item); });
  std::int64_t port = lastPort();
  constexpr int kCount = 200;
  std::thread poster([&] {
    MessageArena arena;  // the core may free its records as soon as the post returns
    for (int i = 0; i < kCount; ++i) core.post(port, arena.list({arena.i32(0), arena.text(std::to_string(i))}));
  });
  poster.join();
  deliverQueued();
  ASSERT_EQ(items.size(), std::size_t(kCount));
  for (int i = 0; i < kCount; ++i) EXPECT_EQ(items[std::size_t(i)], QString::number(i));
}

TEST_F(BridgeFormsTest, EachWindowHasOneRuntimeAndItsOwnPorts) {
  EXPECT_THROW(MarovaneImpl(slot, core.resolver()), std::logic_error);
  EXPECT_EQ(slot.runtime(), &impl->platform()) << "the first stays in place";

  WindowBridgeSlot otherWindow;
  MarovaneImpl other(otherWindow, core.resolver());
  auto mine = settle(impl->mainGetOption(QStringLiteral("k")));
  std::int64_t myPort = lastPort();
  auto theirs = settle(other.mainGetOption(QStringLiteral("k")));
  std::int64_t theirPort = lastPort();
  core.post(myPort, m.list({m.i32(0), m.text("mine")}));
  deliverQueued();
  EXPECT_EQ(mine->value, QStringLiteral("mine"));
  EXPECT_FALSE(theirs->done);
  core.post(theirPort, m.list({m.i32(0), m.text("theirs")}));
  deliverQueued();
  EXPECT_EQ(theirs->value, QStringLiteral("theirs"));
}

TEST_F(BridgeFormsTest, AnOfflineBridgeFailsEveryFormCleanlyWithoutTouchingACore) {
  MarovaneImpl offline{OfflineBridge{}};
  EXPECT_TRUE(offline.platform().isOffline());
  EXPECT_EQ(slot.runtime(), &impl->platform()) << "it takes no window slot";

  BridgeResult<QString> text = offline.mainGetLocalOption(QStringLiteral("k"));
  BridgeResult<void> unit = offline.mainSetEnv(QStringLiteral("k"), QStringLiteral("v"));
  ASSERT_FALSE(text);
  ASSERT_FALSE(unit);
  for (const BridgeError& error : {text.error(), unit.error()}) {
    EXPECT_EQ(error.code(), kExecuteSync);
    EXPECT_EQ(error.message(), kNoCoreLibrary);
    EXPECT_FALSE(error.details());
  }
  EXPECT_EQ(text.error().operation(), "main_get_local_option");
  EXPECT_EQ(unit.error().operation(), "main_set_env");

  auto asked = settle(offline.mainGetOption(QStringLiteral("k")));
  ASSERT_TRUE(asked->done) << "failed at once";
  auto asyncError = bridgeErrorOf(asked->error);
  ASSERT_TRUE(asyncError);
  EXPECT_EQ(asyncError->code(), kExecuteSync);
  EXPECT_EQ(asyncError->message(), kNoCoreLibrary);
  EXPECT_EQ(asyncError->operation(), "main_get_option");

  Heard heard;
  auto stream = offline.sessionStart(QUuid::createUuid(), QStringLiteral("peer"));
  auto subscription = listenTo(stream, heard);
  EXPECT_FALSE(subscription.isActive());
  EXPECT_TRUE(heard.errors.empty()) << "told through the event loop";
  deliverQueued();
  EXPECT_EQ(heard.errors,
            std::vector<std::string>{"BridgeError(code: EXECUTE_SYNC, message: no core library, details: null)"});
  EXPECT_EQ(heard.done, 1);

  EXPECT_EQ(core.lookups("wire_main_get_option") + core.lookups("wire_main_get_local_option") +
                core.lookups("wire_session_start"),
            0);
  EXPECT_TRUE(core.ports.empty());
  EXPECT_TRUE(core.byteRecords.empty()) << "no argument is converted";
}

TEST_F(BridgeFormsTest, AMissingPostStoreFailsTheConstruction) {
  WindowBridgeSlot window;
  core.remove("store_post_cobject");
  EXPECT_THROW(MarovaneImpl(window, core.resolver()), MissingExportError);
  EXPECT_EQ(window.runtime(), nullptr);
}

}  // namespace
}  // namespace marovane::bridge
