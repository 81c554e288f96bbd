#pragma once

#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

#include "generated_bridge/session_id.h"

namespace marovane::bridge {
class MarovaneImpl;
}

namespace marovane::ui {

// A session's custom zoom: a whole percentage from 5 to 1000, stored as decimal text in the
// session UI option "custom_scale_percent".
inline constexpr int kMinCustomScalePercent = 5;
inline constexpr int kMaxCustomScalePercent = 1000;
inline constexpr int kDefaultCustomScalePercent = 100;
inline constexpr const char* kCustomScalePercentOption = "custom_scale_percent";

int clampCustomScalePercent(long long percent);
// The whole text as an integer (none reads as ""), 100 when it is not one, then clamped.
int parseCustomScalePercent(const std::optional<QString>& text);
// The clamped percentage as a factor: 150 gives 1.5.
double percentToScale(int percent);

// The stored percentage of the session; a failed read throws the bridge's error.
QCoro::Task<int> getSessionCustomScalePercent(bridge::MarovaneImpl& bridge, bridge::SessionId sessionId);
QCoro::Task<double> getSessionCustomScale(bridge::MarovaneImpl& bridge, bridge::SessionId sessionId);

}  // namespace marovane::ui
