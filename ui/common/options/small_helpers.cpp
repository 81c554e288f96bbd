#include "common/options/small_helpers.h"

namespace marovane::ui {

std::unique_ptr<PeriodicTimer> periodic_immediate(const UiClock& clock, const PeriodicTimerFactory& timers,
                                                  std::chrono::milliseconds interval,
                                                  std::function<QCoro::Task<void>()> action) {
  clock.later(std::chrono::milliseconds(0), [action] { action(); });
  return timers(interval, [action] { action(); });
}

QString toCapitalized(const QString& text) {
  if (text.isEmpty()) return text;
  return text.left(1).toUpper() + text.mid(1);
}

bool isPointInRect(const QPointF& point, const QRectF& rect) {
  return rect.left() <= point.x() && point.x() <= rect.right() && rect.top() <= point.y() && point.y() <= rect.bottom();
}

QString nonBreaking(const QString& text) {
  QString result = text;
  result.replace(QLatin1Char(' '), QChar(0x00A0));
  return result;
}

QString toShortString(const QString& enumText) { return enumText.section(QLatin1Char('.'), -1); }

bool isInputSourceUi(const QString& inputSource) { return inputSource == QLatin1String("Input source 2"); }

}  // namespace marovane::ui
