#include "common/formatter/text_editing_controller.h"

#include <algorithm>

#include "common/formatter/id_formatter.h"

namespace marovane::ui {

TextEditingController::TextEditingController(QString text, QObject* parent)
    : QObject(parent), text_(std::move(text)), selectionBase_(int(text_.size())), selectionExtent_(int(text_.size())) {}

void TextEditingController::setText(const QString& text) {
  if (text == text_) return;
  text_ = text;
  selectionBase_ = selectionExtent_ = int(text_.size());
  Q_EMIT changed();
}

void TextEditingController::setSelection(int base, int extent) {
  const int length = int(text_.size());
  base = std::clamp(base, 0, length);
  extent = std::clamp(extent, 0, length);
  if (base == selectionBase_ && extent == selectionExtent_) return;
  selectionBase_ = base;
  selectionExtent_ = extent;
  Q_EMIT changed();
}

QString IDTextEditingController::id() const { return trimID(text()); }

void IDTextEditingController::setId(const QString& id) { setText(formatID(id)); }

}  // namespace marovane::ui
