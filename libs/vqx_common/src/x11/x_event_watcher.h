#pragma once

#include <functional>
#include <memory>
#include <thread>

#include "x11/x_connection.h"

union _XEvent;

namespace vqx::x11 {

// A thread of its own that reads the events of a connection of its own to the X server of
// DISPLAY. `select` runs first on that connection: it asks for the events and reads whatever
// state it needs to make sense of them. The constructor returns once the server has handled
// those requests, so no event that follows is missed. `handle` then gets each event on the
// watcher's thread until the watcher is destroyed.
class EventWatcher {
 public:
  // False when the events cannot be had: the watcher ends at once.
  using Select = std::function<bool(_XDisplay* display)>;
  using Handle = std::function<void(_XDisplay* display, _XEvent& event)>;

  EventWatcher(Select select, Handle handle);
  // Wakes the thread and waits for it: no `handle` call runs once it returns.
  ~EventWatcher();
  EventWatcher(const EventWatcher&) = delete;
  EventWatcher& operator=(const EventWatcher&) = delete;

  // Whether events are being watched: a connection opened and `select` succeeded.
  bool watching() const { return watching_; }

 private:
  void run(Handle handle);

  std::unique_ptr<Connection> connection_;
  bool watching_ = false;
  int wake_fd_ = -1;  // tells the thread to end
  std::thread thread_;
};

}  // namespace vqx::x11
