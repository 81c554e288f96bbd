#pragma once

#include <memory>

#include "models/cursor_model/predefined_cursor.h"
#include "utils/custom_cursor/custom_cursor_plugin.h"

namespace marovane::ui {

class WindowContext;

// What the cursor models of one window share: the custom-cursor plug-in, the counter that keeps
// their native keys apart, and the built-in cursors, prepared on first use.
class WindowCursors {
 public:
  explicit WindowCursors(std::unique_ptr<CustomCursorPlugin> plugin) : plugin_(std::move(plugin)) {}

  CustomCursorPlugin& plugin() { return *plugin_; }
  int nextInstanceNumber() { return nextInstanceNumber_++; }
  PredefinedCursor& preDefaultCursor();
  PredefinedCursor& preForbiddenCursor();

 private:
  std::unique_ptr<CustomCursorPlugin> plugin_;
  int nextInstanceNumber_ = 1;
  std::optional<PredefinedCursor> preDefaultCursor_;
  std::optional<PredefinedCursor> preForbiddenCursor_;
};

// The window's, made over Qt's cursors on first use; a test may hand the window its own first.
WindowCursors& windowCursors(WindowContext& context);

}  // namespace marovane::ui
