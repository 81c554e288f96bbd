#pragma once

#include <optional>

#include <QCursor>

namespace marovane::ui {

class CursorModel;
struct CursorData;

// The mouse cursor that shows the data at the scale: its raster is registered with the window's
// custom-cursor plug-in once per key. With no data, or while released pixels are fetched again,
// the last cursor shown; none when nothing was shown yet, so the views below choose.
std::optional<QCursor> buildCursorOfCache(CursorModel& model, CursorData* data, double scale);

}  // namespace marovane::ui
