// Routing of the window's global events by name, and reading frames in place.

#include <stdexcept>
#include <thread>

#include <QJsonDocument>
#include <QThread>
#include <gtest/gtest.h>

#include "libmarovane_test_controls.h"
#include "models/platform_model/platform_ffi.h"
#include "testing/manual_gate.h"
#include "window_test_support.h"

namespace marovane::ui::testing {
namespace {

using Trace = std::vector<std::string>;

class PlatformFFIEventsTest : public StandinWindowTest {
 protected:
  void SetUp() override {
    StandinWindowTest::SetUp();
    window = &openWindow(QStringLiteral("main"), DesktopType::main);
  }

  PlatformFFI& ffi() { return window->platformFFI(); }

  // A handler that notes its name, the event's "tag" and whether it ran on the window's thread.
  GlobalEventHandler noting(std::string name) {
    return [this, name](GlobalEvent event) -> QCoro::Task<void> {
      trace.push_back(name + ":" + event.value(QLatin1String("tag")).toString().toStdString());
      if (QThread::currentThread() != window->owner()->thread()) offThread = true;
      co_return;
    };
  }

  // Posts the text from the stand-in's worker thread and lets it arrive; gives what ran.
  Trace deliver(const std::string& eventText) {
    trace.clear();
    EXPECT_EQ(mvtest_post_event("main", eventText.c_str()), 1);
    settle();
    return trace;
  }

  WindowContext* window = nullptr;
  Trace trace;
  bool offThread = false;
};

TEST_F(PlatformFFIEventsTest, EventsGoToTheirNamesHandlersElseToTheDefaultCallback) {
  EXPECT_EQ(deliver(R"({"name":"peer","tag":"1"})"), Trace{}) << "no handler and no default callback: dropped";
  await(ffi().setEventCallback(noting("default")));

  struct Step {
    const char* what;
    std::function<void()> change;
    std::string event;
    Trace expected;
  };
  const Step steps[] = {
      {"a name without handlers goes to the default callback", [] {}, R"({"name":"peer","tag":"2"})", {"default:2"}},
      {"two handlers run in registration order, and only they",
       [&] {
         EXPECT_TRUE(ffi().registerEventHandler(QStringLiteral("peer"), QStringLiteral("first"), noting("first")));
         EXPECT_TRUE(ffi().registerEventHandler(QStringLiteral("peer"), QStringLiteral("second"), noting("second")));
       },
       R"({"name":"peer","tag":"3"})", {"first:3", "second:3"}},
      {"a taken handler name is kept without replace",
       [&] { EXPECT_FALSE(ffi().registerEventHandler(QStringLiteral("peer"), QStringLiteral("first"), noting("impostor"))); },
       R"({"name":"peer","tag":"4"})", {"first:4", "second:4"}},
      {"a replaced handler keeps its place",
       [&] {
         EXPECT_TRUE(ffi().registerEventHandler(QStringLiteral("peer"), QStringLiteral("first"), noting("new"), true));
       },
       R"({"name":"peer","tag":"5"})", {"new:5", "second:5"}},
      {"an event without a name goes to the default callback", [] {}, R"({"tag":"6"})", {"default:6"}},
      {"a name that is not a text counts as none", [] {}, R"({"name":7,"tag":"7"})", {"default:7"}},
      {"a text that is not a JSON object is dropped", [] {}, R"(["peer"])", {}},
      {"a text that is not JSON is dropped", [] {}, "{peer", {}},
      {"an emptied entry sends the event to the default callback again",
       [&] {
         ffi().unregisterEventHandler(QStringLiteral("peer"), QStringLiteral("first"));
         ffi().unregisterEventHandler(QStringLiteral("peer"), QStringLiteral("second"));
         ffi().unregisterEventHandler(QStringLiteral("nothing"), QStringLiteral("first"));
       },
       R"({"name":"peer","tag":"8"})", {"default:8"}},
      {"a failing handler stops its event: later handlers and the default callback do not run",
       [&] {
         ffi().registerEventHandler(QStringLiteral("bad"), QStringLiteral("boom"), [this](GlobalEvent) -> QCoro::Task<void> {
           trace.push_back("boom");
           throw std::runtime_error("handler failed");
           co_return;
         });
         ffi().registerEventHandler(QStringLiteral("bad"), QStringLiteral("after"), noting("after"));
       },
       R"({"name":"bad","tag":"9"})", {"boom"}},
      {"and the stream goes on", [] {}, R"({"name":"other","tag":"10"})", {"default:10"}},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    step.change();
    EXPECT_EQ(deliver(step.event), step.expected);
  }
  EXPECT_FALSE(offThread) << "every handler ran on the window's UI thread";
}

TEST_F(PlatformFFIEventsTest, EventsArriveOnTheWindowsThreadFromTheCoresThread) {
  std::thread::id handlerThread;
  ffi().registerEventHandler(QStringLiteral("ping"), QStringLiteral("t"), [&](GlobalEvent) -> QCoro::Task<void> {
    handlerThread = std::this_thread::get_id();
    co_return;
  });
  ASSERT_EQ(mvtest_post_event("main", R"({"name":"ping"})"), 1);
  mvtest_wait_idle();
  EXPECT_EQ(handlerThread, std::thread::id()) << "nothing runs on the core's thread";
  settle();
  EXPECT_EQ(handlerThread, std::this_thread::get_id());
  EXPECT_EQ(window->owner()->thread(), QThread::currentThread());
}

TEST_F(PlatformFFIEventsTest, AWaitingHandlerDoesNotHoldBackTheNextEvent) {
  ManualGate gate;
  ffi().registerEventHandler(QStringLiteral("slow"), QStringLiteral("a"), [&](GlobalEvent) -> QCoro::Task<void> {
    trace.push_back("slow a starts");
    co_await gate;
    trace.push_back("slow a ends");
  });
  ffi().registerEventHandler(QStringLiteral("slow"), QStringLiteral("b"), noting("slow b"));
  ffi().registerEventHandler(QStringLiteral("quick"), QStringLiteral("q"), noting("quick"));
  mvtest_post_event("main", R"({"name":"slow","tag":"1"})");
  mvtest_post_event("main", R"({"name":"quick","tag":"2"})");
  settle();
  EXPECT_EQ(trace, (Trace{"slow a starts", "quick:2"}));
  gate.open();
  EXPECT_EQ(trace, (Trace{"slow a starts", "quick:2", "slow a ends", "slow b:1"}));
}

TEST_F(PlatformFFIEventsTest, TryHandleRunsHandlersOfAnEventMadeUpByTheUi) {
  ffi().registerEventHandler(QStringLiteral("load_address_book_peers"), QStringLiteral("ab"), noting("ab"));
  GlobalEvent event{{QStringLiteral("name"), QStringLiteral("load_address_book_peers")}, {QStringLiteral("tag"), QStringLiteral("x")}};
  EXPECT_TRUE(await(ffi().tryHandle(event)));
  EXPECT_FALSE(await(ffi().tryHandle(GlobalEvent{{QStringLiteral("name"), QStringLiteral("unknown")}})));
  EXPECT_FALSE(await(ffi().tryHandle(GlobalEvent{})));
  EXPECT_EQ(trace, Trace{"ab:x"});
}

// A frame export with one frame for one session, that remembers what it was asked.
std::uint8_t frameBytes[8] = {1, 2, 3, 4, 5, 6, 7, 8};
std::string askedSession;
std::int32_t askedDisplay = -1;

const std::uint8_t* fakeFrames(const char* sessionId, std::int32_t display) {
  askedSession = sessionId;
  askedDisplay = display;
  return display == 1 ? frameBytes : nullptr;
}

class PlatformFFIFramesTest : public StandinWindowTest {};

TEST_F(PlatformFFIFramesTest, FramesAreReadInPlaceAndAMissingFrameIsNone) {
  auto processSymbols = bridge::MarovaneWire::processResolver();
  WindowContext& window = newWindow(DesktopType::remote, 2, [processSymbols](const char* name) -> void* {
    return std::string(name) == "session_get_rgba" ? reinterpret_cast<void*>(&fakeFrames) : processSymbols(name);
  });
  await(window.platformFFI().init(QStringLiteral("remote")));
  const QUuid session(QStringLiteral("{01234567-89ab-cdef-0123-456789abcdef}"));

  auto frame = window.platformFFI().getRgba(session, 1, 8);
  ASSERT_TRUE(frame);
  EXPECT_EQ(frame->data(), frameBytes) << "not copied";
  EXPECT_EQ(frame->size(), 8u);
  EXPECT_EQ(askedSession, "01234567-89ab-cdef-0123-456789abcdef");
  EXPECT_EQ(askedDisplay, 1);

  EXPECT_EQ(window.platformFFI().getRgba(session, 0, 8), std::nullopt);
  EXPECT_EQ(askedDisplay, 0);
}

}  // namespace
}  // namespace marovane::ui::testing
