#pragma once

#include <memory>
#include <string>

#include "journey_process.h"

namespace journey {

// The size of a journey display's screen, which has no panel: what a journey that places windows
// measures against.
inline constexpr int kScreenWidth = 1920;
inline constexpr int kScreenHeight = 1080;

// A display of a journey's own: an X server on the first free display number, with a
// kScreenWidth x kScreenHeight screen of 24-bit colour, and a window manager on it when asked.
// Both are stopped by their pids.
class JourneyDisplay {
 public:
  // Starts both and waits until the server takes clients and the window manager manages the
  // screen; none, with the reason in `error`, when either fails or is not ready in time. With a
  // `framebufferDir` the server keeps its screen in a file there (journey_screen.h).
  static std::unique_ptr<JourneyDisplay> start(const std::string& home, bool windowManager, std::string& error,
                                               const std::string& framebufferDir = {});
  ~JourneyDisplay();

  // ":N", for DISPLAY.
  const std::string& name() const { return name_; }

 private:
  JourneyDisplay() = default;

  std::string name_;
  std::unique_ptr<Process> server_;
  std::unique_ptr<Process> manager_;
};

}  // namespace journey
