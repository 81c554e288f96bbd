// A window's port receiver on its UI thread: deliveries and tasks in posting order, a burst
// spread over turns of the event loop, so that it neither holds back the window's other events
// nor keeps what an earlier turn's handling let go of.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QPointer>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "generated_bridge/port_registry.h"

namespace marovane::bridge {
namespace {

void runPostedEvents() {
  for (int i = 0; i < 64; ++i) QCoreApplication::processEvents();
}

TEST(PortReceiverTest, DeliveriesAndTasksAreHandledInPostingOrderAmongOtherEvents) {
  std::vector<std::string> seen;
  QObject other;
  PortReceiver receiver([&](std::int64_t port, PortDelivery) { seen.push_back("message " + std::to_string(port)); });
  receiver.enqueue(1, PortValue());
  QMetaObject::invokeMethod(&other, [&] { seen.push_back("other event"); }, Qt::QueuedConnection);
  receiver.enqueueTask([&] { seen.push_back("task"); });
  receiver.enqueue(2, PortValue());
  QCoreApplication::sendPostedEvents();
  EXPECT_EQ(seen, (std::vector<std::string>{"message 1", "other event", "task", "message 2"}));
}

TEST(PortReceiverTest, ALongBurstLetsOtherEventsAndDeletionsInBeforeItsEnd) {
  constexpr int kBurst = PortReceiver::kDirectLimit + 3 * PortReceiver::kItemsPerTurn;
  std::vector<int> handled;
  std::optional<std::size_t> handledWhenOtherRan;
  bool droppedGoneAtTheEnd = false;
  QObject other;
  auto* dropped = new QObject;
  QPointer<QObject> watch(dropped);
  PortReceiver receiver([&](std::int64_t port, PortDelivery) {
    handled.push_back(static_cast<int>(port));
    if (port == 0) {
      dropped->deleteLater();
      QMetaObject::invokeMethod(&other, [&] { handledWhenOtherRan = handled.size(); }, Qt::QueuedConnection);
    }
    if (port == kBurst - 1) droppedGoneAtTheEnd = watch.isNull();
  });
  for (int i = 0; i < kBurst; ++i) receiver.enqueue(i, PortValue());
  runPostedEvents();

  ASSERT_EQ(handled.size(), std::size_t(kBurst));
  for (int i = 0; i < kBurst; ++i) EXPECT_EQ(handled[std::size_t(i)], i);
  ASSERT_TRUE(handledWhenOtherRan);
  EXPECT_LT(*handledWhenOtherRan, std::size_t(kBurst)) << "an event posted early in the burst ran before its end";
  EXPECT_TRUE(droppedGoneAtTheEnd) << "what the burst's start let go of was gone before its end";
}

TEST(PortReceiverTest, AReceiverThatGoesWithAnItemHandlesNothingMore) {
  int handled = 0;
  auto receiver = std::make_unique<PortReceiver>([&](std::int64_t, PortDelivery) { ++handled; });
  receiver->enqueueTask([&] { receiver.reset(); });
  receiver->enqueue(1, PortValue());
  runPostedEvents();
  EXPECT_EQ(receiver, nullptr);
  EXPECT_EQ(handled, 0);
}

}  // namespace
}  // namespace marovane::bridge
