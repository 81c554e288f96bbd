#pragma once

#include <qcoro/qcorotask.h>

#include <functional>

namespace marovane::bridge {
class MarovaneImpl;
}

namespace marovane::ui {

class OptionHelpers;

// Brings the window back to the front; the system's permission prompt can leave it behind.
using ShowWindow = std::function<QCoro::Task<void>()>;

// Asks the system for administrator rights; true when granted.
QCoro::Task<bool> callMainCheckSuperUserPermission(bridge::MarovaneImpl& bridge, ShowWindow showWindow);

// Starts or stops the service by storing "stop-service". An installed app first needs
// administrator rights and changes nothing when they are refused.
QCoro::Task<void> start_service(bridge::MarovaneImpl& bridge, OptionHelpers& options, ShowWindow showWindow, bool on);

}  // namespace marovane::ui
