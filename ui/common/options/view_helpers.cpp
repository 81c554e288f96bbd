#include "common/options/view_helpers.h"

#include "generated_bridge/bridge_errors.h"
#include "log/log.h"

namespace marovane::ui {

namespace detail {
void logFutureFailure(const std::exception_ptr& error) {
  vqx::log::get("App::options")->debug("{}", bridge::errorText(error));
}
}  // namespace detail

std::optional<QColor> disabledTextColor(const std::optional<QColor>& titleLargeColor, bool enabled) {
  if (enabled || !titleLargeColor) return std::nullopt;
  QColor color = *titleLargeColor;
  color.setAlphaF(0.6f);
  return color;
}

}  // namespace marovane::ui
