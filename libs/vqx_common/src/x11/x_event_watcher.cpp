#include "x11/x_event_watcher.h"

#include <X11/Xlib.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

namespace vqx::x11 {

EventWatcher::EventWatcher(Select select, Handle handle) {
  connection_ = Connection::open();
  if (!connection_) return;
  Display* display = connection_->display();
  if (!select(display)) return;
  XSync(display, False);
  wake_fd_ = ::eventfd(0, EFD_CLOEXEC);
  if (wake_fd_ < 0) return;
  watching_ = true;
  thread_ = std::thread([this, handle = std::move(handle)] { run(handle); });
}

EventWatcher::~EventWatcher() {
  if (thread_.joinable()) {
    const std::uint64_t one = 1;
    (void)::write(wake_fd_, &one, sizeof one);
    thread_.join();
  }
  if (wake_fd_ >= 0) ::close(wake_fd_);
}

void EventWatcher::run(Handle handle) {
  Display* display = connection_->display();
  pollfd fds[2] = {{ConnectionNumber(display), POLLIN, 0}, {wake_fd_, POLLIN, 0}};
  for (;;) {
    while (XPending(display) > 0) {
      XEvent event;
      XNextEvent(display, &event);
      handle(display, event);
    }
    if (::poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    if ((fds[1].revents & POLLIN) != 0 || connection_->lost()) return;
    // A server that went away ends the watch instead of waking it for ever.
    if ((fds[0].revents & (POLLERR | POLLHUP | POLLNVAL)) != 0) return;
  }
}

}  // namespace vqx::x11
