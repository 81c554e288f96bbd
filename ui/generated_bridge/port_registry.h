#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <unordered_map>
#include <variant>

#include <QObject>

#include "generated_bridge/bridge_errors.h"
#include "generated_bridge/port_value.h"

struct PortMessage;

namespace marovane::bridge {

// What arrives on a reply port: the converted message, or the conversion's refusal.
using PortDelivery = std::variant<PortValue, PortMessageError>;

// The window's end of its reply ports: a QObject on the window's UI thread through which
// messages posted from any thread reach the window's handlers, in posting order.
//
// Each message (or task) is an event of its own while fewer than kDirectLimit wait; beyond
// that, the rest of a burst is handled kItemsPerTurn at a time, one turn of the event loop
// after another, among the window's other events: paints go on, and what a turn's handling let
// go of (deleteLater) is gone before the next turn, so the work of a message does not grow with
// the number still waiting.
class PortReceiver : public QObject {
 public:
  static constexpr int kDirectLimit = 64;
  static constexpr int kItemsPerTurn = 8;
  using Handler = std::function<void(std::int64_t port, PortDelivery delivery)>;
  explicit PortReceiver(Handler handler);

  // Queues the delivery for the UI thread; thread-safe.
  void enqueue(std::int64_t port, PortDelivery delivery);
  // Queues any work for the UI thread, in order with the deliveries.
  void enqueueTask(std::function<void()> task);

 private:
  // Handles the waiting items up to a turn's share and schedules the next turn if more wait.
  void handleTurn();
  void queue(std::function<void()> item);

  Handler handler_;
  std::mutex mutex_;  // guards the three below
  int posted_ = 0;    // items posted as events of their own, not handled yet
  std::deque<std::function<void()>> waiting_;  // the rest of a burst
  bool scheduled_ = false;  // a turn is queued on the event loop
};

// The process-wide map of open reply ports to their windows' receivers. The core stores one
// post function for the whole process, while every window has its own ports: the port number
// decides which window a message goes to.
class PortRegistry {
 public:
  static PortRegistry& instance();

  std::int64_t open(PortReceiver* receiver);
  void close(std::int64_t port);
  // Hands the delivery to the port's receiver; false when the port is not open. Thread-safe;
  // deliveries to one port keep the order in which they got here.
  bool deliver(std::int64_t port, PortDelivery delivery);

 private:
  PortRegistry() = default;

  std::mutex mutex_;  // guards ports_ and nextPort_; held while a delivery is queued
  std::unordered_map<std::int64_t, PortReceiver*> ports_;
  std::int64_t nextPort_ = 1;
};

}  // namespace marovane::bridge

// The post function that every window stores in the core: converts the message on the calling
// thread (the core may free it on return) and queues it for the port's window. False when the
// port is closed or the record is refused (the port's handler then receives the refusal).
extern "C" bool marovane_bridge_post(std::int64_t port, PortMessage* message);
