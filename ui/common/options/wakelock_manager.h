#pragma once

#include <QString>
#include <set>

namespace marovane::ui {

class OptionHelpers;
class Wakelock;

// Keeps the display awake while at least one outgoing session view of the window is open and
// not minimised. Each view enables with its own key and disables with it again.
class WakelockManager {
 public:
  WakelockManager(OptionHelpers& options, Wakelock& wakelock);

  // Adds the key, unless "keep-awake-during-outgoing-sessions" is off.
  void enable(const QString& key);
  // Removes the key whatever the option says; the last key out releases the wakelock.
  void disable(const QString& key);

  bool isOn() const { return on_; }

 private:
  OptionHelpers& options_;
  Wakelock& wakelock_;
  std::set<QString> keys_;
  bool on_ = false;
};

}  // namespace marovane::ui
