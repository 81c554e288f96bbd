#pragma once

#include <memory>

// Keyboard and mouse events made through the X server's test extension on a connection of its
// own: the server delivers them to the window under the pointer, the one with the keyboard focus
// or the one that holds the pointer, as it delivers a real keyboard's and mouse's. Kept apart from
// the Qt code, whose names the X headers' macros would clash with.
class XTestInput {
 public:
  // None when there is no X server (DISPLAY) or it lacks the test extension.
  static std::unique_ptr<XTestInput> open();
  ~XTestInput();
  XTestInput(const XTestInput&) = delete;
  XTestInput& operator=(const XTestInput&) = delete;

  // The "a" key, pressed or released.
  void key(bool down);
  // The key of an X keysym name ("a", "Shift_L"), pressed or released; false when the server's
  // keyboard has no such key.
  bool key(const char* keysymName, bool down);
  // A release of the key of an X keysym name sent to the window with the keyboard focus as an
  // event of its own, with no press after it: what Qt takes from a server's repeat of a held key
  // when the repeat's press has not reached it yet. False when there is no such key or window.
  bool sendKeyRelease(const char* keysymName);
  // The pointer to a point of the screen.
  void moveTo(int x, int y);
  // A pointer button by its X number (1 left, 2 middle, 3 right, 8 back, 9 forward), pressed or
  // released where the pointer is.
  void button(int number, bool down);
  // A left click at a point of the screen.
  void click(int x, int y);
  // The screen's size in pixels.
  int screenWidth() const;
  int screenHeight() const;
  // Sends the requests made so far to the server.
  void flush();

 private:
  struct Connection;
  explicit XTestInput(std::unique_ptr<Connection> connection);
  std::unique_ptr<Connection> connection_;
};
