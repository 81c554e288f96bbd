#pragma once

#include <sys/types.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace journey {

// A window the window manager manages and shows, as a task bar sees it.
struct ShownWindow {
  unsigned long id = 0;
  pid_t pid = 0;  // _NET_WM_PID; 0 when the window names none
  std::string title;
  // The client area on the screen, and the frame the window manager draws around it.
  int x = 0, y = 0, width = 0, height = 0;
  int frameLeft = 0, frameRight = 0, frameTop = 0, frameBottom = 0;
};

// A connection of the journey's own to its display, through which it sees the managed windows and
// moves and clicks the pointer as a user does (through the X test extension).
class DisplayUser {
 public:
  static std::unique_ptr<DisplayUser> open(const std::string& display);
  ~DisplayUser();

  std::vector<ShownWindow> shownWindows();
  void click(int x, int y);
  // Presses the left button at the start, moves in steps to the end and lets go there.
  void drag(int fromX, int fromY, int toX, int toY);

 private:
  explicit DisplayUser(void* display) : display_(display) {}
  void* display_;
};

// The close button of a window's title bar, in the window manager's frame (openbox's layout:
// the close button is the rightmost, square to the title bar).
std::pair<int, int> closeButtonOf(const ShownWindow& window);
// A point of the title bar that is no button, where a drag moves the window.
std::pair<int, int> titleBarOf(const ShownWindow& window);

}  // namespace journey
