#include "desktop/widgets/raw_input_regions/gesture_recognizer.h"

namespace marovane::ui {

bool GestureRecognizer::fire(const QString& callback, const GestureDetails& details) const {
  auto it = handlers_.find(callback);
  if (it == handlers_.end() || !it->second) return false;
  it->second(details);
  return true;
}

}  // namespace marovane::ui
