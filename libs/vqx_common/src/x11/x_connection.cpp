#include "x11/x_connection.h"

#include <X11/Xlib.h>
#include <unistd.h>

#include "log/log.h"

namespace vqx::x11 {
namespace {

// The call that collects the errors of its requests on this thread, if any.
struct Trap {
  Display* display = nullptr;
  int first_error = 0;
};
thread_local Trap* active_trap = nullptr;

int on_x_error(Display* display, XErrorEvent* event) {
  if (active_trap != nullptr && active_trap->display == display) {
    if (active_trap->first_error == 0) active_trap->first_error = event->error_code;
    return 0;
  }
  // Xlib's own handler would end the process; an error outside a checked call is only noted.
  VQX_DEBUG(vqx::log::get("vqx_common::x11"), "X error {} of request {}.{}", static_cast<int>(event->error_code),
            static_cast<int>(event->request_code), static_cast<int>(event->minor_code));
  return 0;
}

// Xlib's own handler prints, and its exit handler then ends the process: inside whatever
// request met the loss, with the locks of that request's caller held, so the process's exit
// handlers that clean up through the same code wait on those locks for ever. Here the handler
// only returns; the connection's exit handler (Connection::on_lost) marks it lost and returns,
// after which Xlib fails every request on it at once.
int on_io_error(Display*) { return 0; }

void prepare_xlib() {
  static std::once_flag once;
  std::call_once(once, [] {
    XInitThreads();
    XSetErrorHandler(on_x_error);
    XSetIOErrorHandler(on_io_error);
  });
}

}  // namespace

std::unique_ptr<Connection> Connection::open() {
  prepare_xlib();
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return nullptr;
  std::unique_ptr<Connection> connection(new Connection(display));
  XSetIOErrorExitHandler(display, &Connection::on_lost, connection.get());
  return connection;
}

void Connection::on_lost(Display* display, void* connection) {
  auto* lost = static_cast<Connection*>(connection);
  if (lost->lost_.exchange(true)) return;
  const char* name = DisplayString(display);
  VQX_WARN(vqx::log::get("vqx_common::x11"), "Lost the connection to the X server {}",
           name != nullptr ? name : "");
}

Connection::~Connection() {
  if (!lost_.load()) {
    XCloseDisplay(display_);
    return;
  }
  // A lost connection is not closed through Xlib: closing sends requests (freeing the default
  // graphics context among them), and after a loss met by another thread's read, Xlib waits for
  // that read's end for ever. Only its socket is closed; its few kilobytes are left, once per
  // server that went away.
  ::close(ConnectionNumber(display_));
}

int Connection::checked(const std::function<void()>& requests) {
  XLockDisplay(display_);
  Trap trap{display_, 0};
  Trap* outer = active_trap;
  active_trap = &trap;
  requests();
  XSync(display_, False);
  active_trap = outer;
  XUnlockDisplay(display_);
  return trap.first_error;
}

}  // namespace vqx::x11
