#pragma once

#include <QString>
#include <stdexcept>

namespace marovane::ui {

// A per-peer or window-wide state looked up before its page created it or after it was removed.
// Writers from session events catch it (or use setIfPresent) and skip their update.
class SharedStateMissing : public std::runtime_error {
 public:
  explicit SharedStateMissing(const QString& tag);
  const QString& tag() const { return tag_; }

 private:
  QString tag_;
};

}  // namespace marovane::ui
