#pragma once

#include <QJsonObject>
#include <QRectF>
#include <QString>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>
#include <vector>

namespace marovane::ui {

class WindowContext;

// The full frames of this process's screens, as the screen-list plug-in reports them.
using ScreenFramesSource = std::function<std::vector<QRectF>()>;
std::vector<QRectF> systemScreenFrames();

// The core's display list: a JSON list of {"x", "y", "w", "h"}. "" gives nothing; on a parse
// error the rectangles read before it are kept and the error is logged.
std::vector<QRectF> parseDisplayList(const QString& json);
// The main window's answer to "get_screen_list": each element's "frame" {"l", "t", "r", "b"}.
// A bad answer is logged; the rectangles read before the fault are kept.
std::vector<QRectF> parseScreenList(const QString& json);

// The rectangles of the screens: from the core's display list, or on a Wayland session from
// the screens themselves (main and connection-manager windows) or from the main window.
QCoro::Task<std::vector<QRectF>> getScreenRectList(WindowContext& context,
                                                   ScreenFramesSource screenFrames = systemScreenFrames);

// The "screen_rect" {"l", "t", "r", "b"} of a window's arguments; none when absent or null.
std::optional<QRectF> parseParamScreenRect(const QJsonObject& arguments);

}  // namespace marovane::ui
