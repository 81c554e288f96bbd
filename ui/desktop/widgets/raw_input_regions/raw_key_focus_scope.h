#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>

namespace marovane::ui {

class FFI;

// Hands every key event of the remote view to the session's input model and reports it handled,
// whatever the model did with it, so no key travels further up (no window shortcut, no focus
// move by Tab). It watches the page's focus node rather than taking the focus itself.
class RawKeyFocusScope : public QObject {
  Q_OBJECT
 public:
  RawKeyFocusScope(QWidget* focusNode, std::weak_ptr<FFI> ffi, std::function<void(bool)> onFocusChange = nullptr);
  ~RawKeyFocusScope() override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QPointer<QWidget> focusNode_;
  std::weak_ptr<FFI> ffi_;
  std::function<void(bool)> onFocusChange_;
};

}  // namespace marovane::ui
