#pragma once

#include <functional>
#include <map>
#include <memory>

#include <QString>

namespace marovane::ui {

class FFI;

// The session's keyboard-shortcut actions by action id. The bindings and the toolbar register
// the handlers; the session's events run them.
class ShortcutModel {
 public:
  explicit ShortcutModel(std::weak_ptr<FFI> parent) : parent_(std::move(parent)) {}

  void registerAction(const QString& action, std::function<void()> handler) { actions_[action] = std::move(handler); }
  // False when no handler is registered for the action.
  bool runAction(const QString& action) {
    auto it = actions_.find(action);
    if (it == actions_.end() || !it->second) return false;
    it->second();
    return true;
  }
  void clear() { actions_.clear(); }

 private:
  std::weak_ptr<FFI> parent_;
  std::map<QString, std::function<void()>> actions_;
};

}  // namespace marovane::ui
