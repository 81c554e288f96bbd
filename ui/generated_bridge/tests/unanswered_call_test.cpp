// A call whose window goes before the core answers: its task never completes, every allocation
// it made (the coroutine frames, the reply slot, the port) is freed once nothing holds the task,
// and the late answer reaches nothing. The same for the coroutines that await it when they
// were run without waiting for them. This program counts the allocations of the test's thread,
// so it has its own executable.
#include <cstdlib>
#include <memory>
#include <new>
#include <optional>
#include <utility>

#include <gtest/gtest.h>

#include "fake_core.h"
#include "generated_bridge/bridge_result.h"
#include "generated_bridge/marovane_impl.h"
#include "generated_bridge/pending_awaits.h"
#include "test_messages.h"
#include "test_support.h"

namespace {

thread_local long tLiveAllocations = 0;

void* countedNew(std::size_t size) {
  void* p = std::malloc(size == 0 ? 1 : size);
  if (p == nullptr) throw std::bad_alloc();
  ++tLiveAllocations;
  return p;
}

void countedDelete(void* p) noexcept {
  if (p == nullptr) return;
  --tLiveAllocations;
  std::free(p);
}

}  // namespace

void* operator new(std::size_t size) { return countedNew(size); }
void* operator new[](std::size_t size) { return countedNew(size); }
void operator delete(void* p) noexcept { countedDelete(p); }
void operator delete[](void* p) noexcept { countedDelete(p); }
void operator delete(void* p, std::size_t) noexcept { countedDelete(p); }
void operator delete[](void* p, std::size_t) noexcept { countedDelete(p); }

namespace marovane::bridge {
namespace {

using testing::FakeCore;
using testing::MessageArena;
using testing::deliverQueued;

struct Order {
  const char* name;
  bool callerLetsGoFirst;
  bool throughPendingAwaits;
};

// A core whose get_option never answers, and the answer that comes too late.
struct UnansweredCallTest {
  UnansweredCallTest() {
    core.define("wire_main_get_option", &FakeCore::recordPort<wire_uint_8_list*>);
    core.ports.reserve(16);
  }
  FakeCore core;
  MessageArena m;
  PortMessage* answer = m.list({m.i32(0), m.text("late")});
  WindowBridgeSlot slot;
};

TEST(UnansweredCall, EverythingItHeldIsFreedAndTheLateAnswerReachesNothing) {
  const Order orders[] = {{"the runtime goes first", false, false},
                          {"the caller lets go first", true, false},
                          {"awaited through a pending list, the window goes first", false, true},
                          {"awaited through a pending list, the caller lets go first", true, true}};
  UnansweredCallTest t;
  FakeCore& core = t.core;
  WindowBridgeSlot& slot = t.slot;
  PortMessage* answer = t.answer;
  bool resumed = false;
  auto caller = [](PendingAwaits& pending, QCoro::Task<QString> call, bool& resumed) -> QCoro::Task<void> {
    co_await pending.wait(std::move(call));
    resumed = true;
  };

  // Twice each: the first round makes what lives for the whole process (statics, the port map).
  for (int round = 0; round < 2; ++round) {
    for (const Order& order : orders) {
      SCOPED_TRACE(order.name);
      const long before = tLiveAllocations;
      auto impl = std::make_unique<MarovaneImpl>(slot, core.resolver());
      auto pending = std::make_unique<PendingAwaits>();
      // The caller holds the call's task itself, or a coroutine that awaits it through the list.
      std::optional<QCoro::Task<QString>> call(impl->mainGetOption(QStringLiteral("key")));
      std::optional<QCoro::Task<void>> awaiting;
      if (order.throughPendingAwaits) {
        awaiting.emplace(caller(*pending, std::move(*call), resumed));
        call.reset();
      }
      const auto letGo = [&] {
        call.reset();
        awaiting.reset();
      };
      ASSERT_TRUE(call ? !call->isReady() : !awaiting->isReady());

      if (order.callerLetsGoFirst) letGo();
      pending.reset();
      impl.reset();
      letGo();
      core.byteRecords.clear();  // the argument's record, which the fake core keeps
      if (round > 0) {
        EXPECT_EQ(tLiveAllocations, before);
      }

      EXPECT_FALSE(core.post(core.ports.back(), answer)) << "the port is closed";
      deliverQueued();
      EXPECT_FALSE(resumed);
      core.ports.clear();
    }
  }
}

TEST(UnansweredCall, CoroutinesRunWithoutWaitingAreFreedWithTheCallTheyAwait) {
  UnansweredCallTest t;
  FakeCore& core = t.core;
  WindowBridgeSlot& slot = t.slot;
  PortMessage* answer = t.answer;
  bool resumed = false;
  // What a session's coroutine holds while it awaits the call.
  auto holding = [](QCoro::Task<QString> call, std::shared_ptr<int> held, bool& resumed) -> QCoro::Task<void> {
    co_await std::move(call);
    resumed = true;
    (void)held;
  };
  auto outer = [](QCoro::Task<void> inner) -> QCoro::Task<void> { co_await std::move(inner); };

  for (int round = 0; round < 2; ++round) {
    for (const int depth : {1, 2}) {
      SCOPED_TRACE(depth);
      const long before = tLiveAllocations;
      auto impl = std::make_unique<MarovaneImpl>(slot, core.resolver());
      auto held = std::make_shared<int>(1);
      std::weak_ptr<int> watch = held;
      QCoro::Task<void> call = holding(impl->mainGetOption(QStringLiteral("key")), std::move(held), resumed);
      if (depth == 2) {
        runLogged(outer(std::move(call)), "outer");
      } else {
        runLogged(std::move(call), "holding");
      }
      ASSERT_FALSE(watch.expired());

      impl.reset();
      core.byteRecords.clear();
      EXPECT_TRUE(watch.expired()) << "what the awaiting coroutine held is freed with the window";
      watch.reset();  // its count block goes with the last weak reference
      if (round > 0) {
        EXPECT_EQ(tLiveAllocations, before);
      }
      EXPECT_FALSE(core.post(core.ports.back(), answer));
      deliverQueued();
      EXPECT_FALSE(resumed);
      core.ports.clear();
    }
  }
}

}  // namespace
}  // namespace marovane::bridge
