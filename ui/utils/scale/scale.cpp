#include "utils/scale/scale.h"

#include <algorithm>

#include "generated_bridge/marovane_impl.h"

namespace marovane::ui {

int clampCustomScalePercent(long long percent) {
  return static_cast<int>(std::clamp<long long>(percent, kMinCustomScalePercent, kMaxCustomScalePercent));
}

int parseCustomScalePercent(const std::optional<QString>& text) {
  bool ok = false;
  const long long parsed = text.value_or(QString()).trimmed().toLongLong(&ok);
  return clampCustomScalePercent(ok ? parsed : kDefaultCustomScalePercent);
}

double percentToScale(int percent) { return clampCustomScalePercent(percent) / 100.0; }

QCoro::Task<int> getSessionCustomScalePercent(bridge::MarovaneImpl& bridge, bridge::SessionId sessionId) {
  // The operation's key defaults to the custom scale option.
  QCoro::Task<std::optional<QString>> reading = bridge.sessionGetUiOption(sessionId);
  const std::optional<QString> stored = co_await std::move(reading);
  co_return parseCustomScalePercent(stored);
}

QCoro::Task<double> getSessionCustomScale(bridge::MarovaneImpl& bridge, bridge::SessionId sessionId) {
  QCoro::Task<int> reading = getSessionCustomScalePercent(bridge, std::move(sessionId));
  const int percent = co_await std::move(reading);
  co_return percentToScale(percent);
}

}  // namespace marovane::ui
