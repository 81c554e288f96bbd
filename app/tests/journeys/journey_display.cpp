#include "journey_display.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <sstream>

// Last: Xlib's macros (None, Status) would clash with the names of the headers above.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace journey {

namespace {

constexpr auto kReadyLimit = std::chrono::seconds(30);

// The program's path along PATH; the name itself when it is not found (its start then fails).
std::string onPath(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::stringstream folders(path != nullptr ? path : "/usr/bin:/bin");
  std::string folder;
  while (std::getline(folders, folder, ':')) {
    const std::filesystem::path candidate = std::filesystem::path(folder) / name;
    if (::access(candidate.c_str(), X_OK) == 0) return candidate.string();
  }
  return name;
}

bool managed(Display* display) {
  const Window root = DefaultRootWindow(display);
  if (XGetSelectionOwner(display, XInternAtom(display, "WM_S0", False)) == 0) return false;
  Atom type = 0;
  int format = 0;
  unsigned long count = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
  const bool read = XGetWindowProperty(display, root, check, 0, 1, False, XA_WINDOW, &type, &format, &count, &after, &data) == 0;
  if (data != nullptr) XFree(data);
  return read && count == 1;
}

// Waits until a window manager owns the screen and has announced itself on the root window,
// woken by the root's property changes.
bool waitUntilManaged(const std::string& name, Process& manager, Clock::time_point deadline) {
  Display* display = XOpenDisplay(name.c_str());
  if (display == nullptr) return false;
  XSelectInput(display, DefaultRootWindow(display), PropertyChangeMask | StructureNotifyMask);
  XFlush(display);
  bool ready = managed(display);
  while (!ready && Clock::now() < deadline && manager.running()) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    pollfd entry{ConnectionNumber(display), POLLIN, 0};
    ::poll(&entry, 1, int(std::clamp<long long>(left, 0, 500)));
    while (XPending(display) > 0) {
      XEvent event;
      XNextEvent(display, &event);
    }
    ready = managed(display);
  }
  XCloseDisplay(display);
  return ready;
}

}  // namespace

std::unique_ptr<JourneyDisplay> JourneyDisplay::start(const std::string& home, bool windowManager, std::string& error,
                                                      const std::string& framebufferDir) {
  std::unique_ptr<JourneyDisplay> display(new JourneyDisplay());
  const Clock::time_point deadline = Clock::now() + kReadyLimit;
  // -displayfd: the server takes the first free number and writes it once it takes clients.
  const std::string screen = std::to_string(kScreenWidth) + "x" + std::to_string(kScreenHeight) + "x24";
  std::vector<std::string> server{onPath("Xvfb"), "-displayfd", "1", "-screen", "0", screen, "-nolisten", "tcp", "-noreset"};
  if (!framebufferDir.empty()) server.insert(server.end(), {"-fbdir", framebufferDir});
  display->server_ = std::make_unique<Process>(std::move(server));
  if (!display->server_->started()) {
    error = "cannot start Xvfb";
    return nullptr;
  }
  // Its warnings share the pipe; the number is a line of its own.
  std::optional<std::string> line;
  while ((line = display->server_->readLine(deadline))) {
    if (!line->empty() && line->find_first_not_of("0123456789") == std::string::npos) break;
  }
  if (!line) {
    error = "Xvfb gave no display number: " + display->server_->output();
    return nullptr;
  }
  display->name_ = ":" + *line;
  if (!windowManager) return display;
  display->manager_ = std::make_unique<Process>(std::vector<std::string>{onPath("openbox"), "--sm-disable"},
                                                std::map<std::string, std::string>{{"DISPLAY", display->name_},
                                                                                   {"HOME", home},
                                                                                   {"XDG_CONFIG_HOME", home + "/.config"},
                                                                                   {"XDG_CACHE_HOME", home + "/.cache"},
                                                                                   {"XDG_DATA_HOME", home + "/.local/share"}});
  if (!display->manager_->started() || !waitUntilManaged(display->name_, *display->manager_, deadline)) {
    error = "openbox did not manage the screen " + display->name_ + ": " + display->manager_->output();
    return nullptr;
  }
  return display;
}

JourneyDisplay::~JourneyDisplay() {
  // The window manager first: it is a client of the server.
  if (manager_) manager_->stop();
  if (server_) server_->stop();
}

}  // namespace journey
