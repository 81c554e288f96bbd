#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

struct _XDisplay;

// A connection of its own to the X server of DISPLAY, for the layers that do on X what the
// system's display, event and input services do elsewhere. Xlib is made thread-safe before the
// first connection opens, and X errors never end the process: a failed request shows as the
// error code of the call that caused it, and a server that goes away leaves the connection
// lost (logged once), on which every later request fails at once.
namespace vqx::x11 {

class Connection {
 public:
  // None when no X server can be reached.
  static std::unique_ptr<Connection> open();
  ~Connection();
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  _XDisplay* display() const { return display_; }

  // Runs the requests and waits for the server to have handled them; the code of the first
  // X error they caused, 0 when none. Other threads' requests on this connection wait meanwhile.
  int checked(const std::function<void()>& requests);

  // Serialises the users of the connection that make several requests as one step.
  std::mutex& mutex() { return mutex_; }

  // Whether the server has gone away (or the connection broke): nothing reaches it any more.
  bool lost() const { return lost_.load(); }

 private:
  explicit Connection(_XDisplay* display) : display_(display) {}
  static void on_lost(_XDisplay* display, void* connection);

  _XDisplay* display_;
  std::mutex mutex_;
  std::atomic<bool> lost_{false};
};

}  // namespace vqx::x11
