// The queue that consumes one event at a time, driven by a fake poll timer and by gates that
// stand for a user who has not answered yet.

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "utils/event_loop/base_event_loop.h"
#include "testing/fake_periodic_timer.h"
#include "testing/manual_gate.h"

namespace marovane::ui {
namespace {

enum class Kind { Ask, Fail, Unknown };
using Journal = std::vector<std::string>;

class AskEvent : public BaseEvent<Kind, std::string> {
 public:
  AskEvent(Kind kind, std::string name, Journal& journal, std::map<std::string, ManualGate>& gates)
      : BaseEvent(kind, std::move(name)), journal_(journal), gates_(gates) {}

  Callback findCallback(const Kind& kind) const override {
    if (kind == Kind::Unknown) return {};
    return [this, kind](std::string name) -> QCoro::Task<void> {
      journal_.push_back("consume " + name);
      if (kind == Kind::Fail) throw std::runtime_error("dialog failed");
      if (auto gate = gates_.find(name); gate != gates_.end()) co_await gate->second;
      journal_.push_back("answered " + name);
    };
  }

 private:
  Journal& journal_;
  std::map<std::string, ManualGate>& gates_;
};

class RecordingLoop : public BaseEventLoop<Kind, std::string> {
 public:
  RecordingLoop(PeriodicTimerFactory timers, Journal& journal) : BaseEventLoop(std::move(timers)), journal_(journal) {}

 protected:
  QCoro::Task<void> onPreConsume(std::shared_ptr<Event> event) override {
    journal_.push_back("pre " + event->data);
    co_return;
  }
  QCoro::Task<void> onEventsClear() override {
    journal_.push_back("clear");
    co_return;
  }

 private:
  Journal& journal_;
};

class BaseEventLoopTest : public ::testing::Test {
 protected:
  void push(const std::string& name, Kind kind = Kind::Ask) {
    loop.pushEvent(std::make_shared<AskEvent>(kind, name, journal, gates));
  }
  // Makes the named event's callback wait until its gate opens.
  ManualGate& gate(const std::string& name) { return gates[name]; }

  Journal journal;
  std::map<std::string, ManualGate> gates;
  FakePeriodicTimers timers;
  RecordingLoop loop{timers.factory(), journal};
};

TEST_F(BaseEventLoopTest, EventsAreConsumedInOrderEachAfterThePreviousOneIsAnswered) {
  loop.onReady();
  ASSERT_EQ(timers.runningCount(), 1u);
  EXPECT_EQ(timers.made().front()->interval, std::chrono::milliseconds(100));
  push("a");
  push("b");
  push("c");
  gate("a");
  gate("b");

  timers.tick();
  EXPECT_EQ(journal, (Journal{"pre a", "consume a"})) << "b waits until a is answered";
  EXPECT_EQ(timers.runningCount(), 0u) << "no poll during a drain";
  EXPECT_FALSE(timers.tick()) << "so a second drain cannot start";

  push("late");  // pushed while a's dialog is open: joins this drain
  gate("a").open();
  EXPECT_EQ(journal, (Journal{"pre a", "consume a", "answered a", "pre b", "consume b"}));
  gate("b").open();
  EXPECT_EQ(journal, (Journal{"pre a", "consume a", "answered a", "pre b", "consume b", "answered b", "pre c",
                              "consume c", "answered c", "pre late", "consume late", "answered late", "clear"}));
  EXPECT_EQ(timers.runningCount(), 1u) << "polling again after the drain";
  EXPECT_EQ(loop.pendingCount(), 0u);
}

TEST_F(BaseEventLoopTest, KindsWithoutCallbackAndFailingCallbacksDoNotStopTheDrain) {
  loop.onReady();
  push("unknown", Kind::Unknown);
  push("broken", Kind::Fail);
  push("next");
  timers.tick();
  EXPECT_EQ(journal, (Journal{"pre unknown", "pre broken", "consume broken", "pre next", "consume next",
                              "answered next", "clear"}));
  EXPECT_EQ(timers.runningCount(), 1u);
}

TEST_F(BaseEventLoopTest, NothingHappensWithoutEventsOrBeforeReadyOrAfterClose) {
  push("early");
  EXPECT_FALSE(timers.tick()) << "no timer before onReady";
  EXPECT_TRUE(journal.empty());

  loop.onReady();
  loop.close();
  EXPECT_FALSE(loop.isPolling());
  EXPECT_FALSE(timers.tick());
  EXPECT_EQ(loop.pendingCount(), 1u) << "close keeps the queue";

  loop.onReady();
  timers.tick();
  EXPECT_EQ(journal, (Journal{"pre early", "consume early", "answered early", "clear"}));
  journal.clear();
  for (int i = 0; i < 3; ++i) timers.tick();
  EXPECT_TRUE(journal.empty()) << "an empty queue never calls the hooks";
  EXPECT_TRUE(loop.isPolling());
}

TEST_F(BaseEventLoopTest, ALoopClosedDuringADrainFinishesItAndStaysStopped) {
  loop.onReady();
  push("a");
  push("b");
  gate("a");
  timers.tick();
  loop.close();
  gate("a").open();
  EXPECT_EQ(journal.back(), "clear");
  EXPECT_FALSE(loop.isPolling());
  EXPECT_EQ(timers.runningCount(), 0u);
}

}  // namespace
}  // namespace marovane::ui
