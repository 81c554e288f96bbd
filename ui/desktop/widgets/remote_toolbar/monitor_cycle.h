#pragma once

#include <QString>
#include <memory>

namespace marovane::ui {

class FFI;

// The "next display" logic of the monitor switch buttons, made afresh for every drawing.
class MonitorCycle {
 public:
  MonitorCycle(QString peerId, std::shared_ptr<FFI> ffi);

  int total() const { return total_; }
  QString label() const;
  // "Switch display (label/total)", translated by `translate`.
  QString tooltip(const QString& translatedSwitchDisplay) const;
  // Shows the display after the current one (the first after all displays or the last one).
  void next();

 private:
  bool inRange() const { return current_ >= 0 && current_ < total_; }

  QString peerId_;
  std::shared_ptr<FFI> ffi_;
  int total_ = 0;
  int current_ = 0;
};

// Whether the session shows each display in a window of its own when one is chosen.
bool showsDisplaysAsIndividualWindows(FFI& ffi);
// Shows display `index` (-1: all) as the monitor menu and switch buttons do.
void switchToDisplay(FFI& ffi, const QString& peerId, int index, bool updateCursorPos);
// Whether the handle of a collapsed toolbar shows its display switch: both local switch options
// on, two displays or more, and no privacy mode that forbids switching.
bool minimizedMonitorSwitchVisible(FFI& ffi, const QString& peerId);
// A monitor button pressed in the toolbar row or in the monitor submenu; from the submenu the
// pointer position is re-sent first, as every menu entry does.
void onMonitorPressed(FFI& ffi, const QString& peerId, int index, bool isInToolbar);

}  // namespace marovane::ui
