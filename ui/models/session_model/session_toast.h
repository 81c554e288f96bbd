#pragma once

#include <QLabel>
#include <QString>
#include <chrono>

#include "base/ui_clock.h"

namespace marovane::ui {

enum class SessionToastKind { plain, error, loading };

// The session's one toast: a new one replaces the one shown, a click closes it, and it goes by
// itself after `duration`. A loading toast shows a busy indicator instead of a text.
QLabel* showSessionToast(QWidget* overlay, SessionToastKind kind, const QString& text, std::chrono::milliseconds duration,
                         const UiClock& clock);

}  // namespace marovane::ui
