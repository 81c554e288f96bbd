#pragma once

#include <cstdint>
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
class PortReceiver : public QObject {
 public:
  using Handler = std::function<void(std::int64_t port, PortDelivery delivery)>;
  explicit PortReceiver(Handler handler);

  // Queues the delivery for the UI thread; thread-safe.
  void enqueue(std::int64_t port, PortDelivery delivery);
  // Queues any work for the UI thread.
  void enqueueTask(std::function<void()> task);

 private:
  Handler handler_;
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
