// A call whose window goes before the core answers: its task never completes, every allocation
// it made (the coroutine frames, the reply slot, the port) is freed once nothing holds the task,
// and the late answer reaches nothing. This program counts the allocations of the test's thread,
// so it has its own executable.
#include <cstdlib>
#include <memory>
#include <new>
#include <optional>
#include <utility>

#include <gtest/gtest.h>

#include "fake_core.h"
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

TEST(UnansweredCall, EverythingItHeldIsFreedAndTheLateAnswerReachesNothing) {
  const Order orders[] = {{"the runtime goes first", false, false},
                          {"the caller lets go first", true, false},
                          {"awaited through a pending list, the window goes first", false, true},
                          {"awaited through a pending list, the caller lets go first", true, true}};
  FakeCore core;
  core.define("wire_main_get_option", &FakeCore::recordPort<wire_uint_8_list*>);
  core.ports.reserve(16);
  MessageArena m;
  PortMessage* answer = m.list({m.i32(0), m.text("late")});
  WindowBridgeSlot slot;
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

}  // namespace
}  // namespace marovane::bridge
