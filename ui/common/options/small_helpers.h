#pragma once

#include <qcoro/qcorotask.h>

#include <QPointF>
#include <QRectF>
#include <QString>
#include <chrono>
#include <functional>
#include <memory>

#include "base/ui_clock.h"
#include "utils/event_loop/periodic_timer.h"

namespace marovane::ui {

// Runs the action on the next turn of the event loop and then on every tick of a periodic
// timer of `interval`; the caller stops the ticks by dropping the returned timer.
std::unique_ptr<PeriodicTimer> periodic_immediate(const UiClock& clock, const PeriodicTimerFactory& timers,
                                                  std::chrono::milliseconds interval,
                                                  std::function<QCoro::Task<void>()> action);

// The text with its first character in upper case.
QString toCapitalized(const QString& text);

// Edges count as inside.
bool isPointInRect(const QPointF& point, const QRectF& rect);

// Every blank replaced by a no-break space, so a label does not wrap inside it.
QString nonBreaking(const QString& text);

// The member name of an enumeration value's text form ("ThemeMode.dark" gives "dark").
QString toShortString(const QString& enumText);

// True when the input source in effect is the UI's own ("Input source 2").
bool isInputSourceUi(const QString& inputSource);

}  // namespace marovane::ui
