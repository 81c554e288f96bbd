#include "desktop/widgets/raw_input_regions/raw_key_focus_scope.h"

#include <QKeyEvent>

#include "models/input_model/input_model.h"
#include "models/session_model/ffi.h"

namespace marovane::ui {

RawKeyFocusScope::RawKeyFocusScope(QWidget* focusNode, std::weak_ptr<FFI> ffi, std::function<void(bool)> onFocusChange)
    : QObject(focusNode), focusNode_(focusNode), ffi_(std::move(ffi)), onFocusChange_(std::move(onFocusChange)) {
  focusNode->installEventFilter(this);
}

RawKeyFocusScope::~RawKeyFocusScope() {
  if (focusNode_) focusNode_->removeEventFilter(this);
}

bool RawKeyFocusScope::eventFilter(QObject* watched, QEvent* event) {
  if (watched != focusNode_) return QObject::eventFilter(watched, event);
  switch (event->type()) {
    case QEvent::ShortcutOverride:
      // Claimed, so the window's shortcuts never see the key.
      event->accept();
      return true;
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
      if (auto ffi = ffi_.lock()) ffi->inputModel().handleKeyEvent(*static_cast<QKeyEvent*>(event));
      return true;
    case QEvent::FocusIn:
    case QEvent::FocusOut:
      if (onFocusChange_) onFocusChange_(event->type() == QEvent::FocusIn);
      return false;
    default:
      return false;
  }
}

}  // namespace marovane::ui
