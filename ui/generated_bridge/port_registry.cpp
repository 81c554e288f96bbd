#include "generated_bridge/port_registry.h"

#include <QPointer>

#include "generated_bridge/bridge_errors.h"
#include "generated_bridge/port_message_conversion.h"
#include "base/guarded_call.h"

namespace marovane::bridge {

PortReceiver::PortReceiver(Handler handler) : handler_(std::move(handler)) {}

// Handlers run stream listeners and resume awaiting calls: whatever they throw stops here
// instead of unwinding into the event loop.
void PortReceiver::enqueue(std::int64_t port, PortDelivery delivery) {
  queue([this, port, delivery = std::move(delivery)]() mutable {
    ui::guardedCall("bridge port message", [&] { handler_(port, std::move(delivery)); });
  });
}

void PortReceiver::enqueueTask(std::function<void()> task) {
  queue([task = std::move(task)] { ui::guardedCall("bridge port task", task); });
}

void PortReceiver::queue(std::function<void()> item) {
  {
    std::lock_guard lock(mutex_);
    if (waiting_.empty() && posted_ < kDirectLimit) {
      // The usual case: an event of its own, in order with everything else posted to the window.
      ++posted_;
      QMetaObject::invokeMethod(
          this,
          [this, item = std::move(item)] {
            {
              std::lock_guard held(mutex_);
              --posted_;
            }
            item();
          },
          Qt::QueuedConnection);
      return;
    }
    // A burst: behind the items already posted, in turns.
    waiting_.push_back(std::move(item));
    if (scheduled_) return;
    scheduled_ = true;
  }
  QMetaObject::invokeMethod(this, [this] { handleTurn(); }, Qt::QueuedConnection);
}

void PortReceiver::handleTurn() {
  QPointer<PortReceiver> self(this);
  for (int handled = 0; handled < kItemsPerTurn; ++handled) {
    std::function<void()> item;
    {
      std::lock_guard lock(mutex_);
      if (waiting_.empty()) {
        scheduled_ = false;
        return;
      }
      item = std::move(waiting_.front());
      waiting_.pop_front();
    }
    item();
    if (!self) return;  // the window's bridge went with the item's handling
  }
  // More are waiting: behind whatever this turn posted (its deferred deletions and paints).
  QMetaObject::invokeMethod(this, [this] { handleTurn(); }, Qt::QueuedConnection);
}

PortRegistry& PortRegistry::instance() {
  // Never destroyed: the core may still post from its threads while the process exits.
  static auto* registry = new PortRegistry;
  return *registry;
}

std::int64_t PortRegistry::open(PortReceiver* receiver) {
  std::lock_guard lock(mutex_);
  std::int64_t port = nextPort_++;
  ports_.emplace(port, receiver);
  return port;
}

void PortRegistry::close(std::int64_t port) {
  std::lock_guard lock(mutex_);
  ports_.erase(port);
}

bool PortRegistry::deliver(std::int64_t port, PortDelivery delivery) {
  std::lock_guard lock(mutex_);
  auto it = ports_.find(port);
  if (it == ports_.end()) return false;
  it->second->enqueue(port, std::move(delivery));
  return true;
}

}  // namespace marovane::bridge

extern "C" bool marovane_bridge_post(std::int64_t port, PortMessage* message) {
  using namespace marovane::bridge;
  try {
    try {
      return PortRegistry::instance().deliver(port, convertPortMessage(message));
    } catch (const PortMessageError& refused) {
      PortRegistry::instance().deliver(port, refused);
      return false;
    }
  } catch (...) {
    return false;  // nothing may unwind into the core
  }
}
