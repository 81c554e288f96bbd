#include "models/cursor_model/custom_cursor.h"

#include "log/log.h"
#include "models/cursor_model/cursor_model.h"
#include "models/cursor_model/window_cursors.h"

namespace marovane::ui {

std::optional<QCursor> buildCursorOfCache(CursorModel& model, CursorData* data, double scale) {
  WindowCursors* cursors = model.windowCursors();
  if (!cursors) return std::nullopt;
  CustomCursorPlugin& plugin = cursors->plugin();
  auto lastShown = [&]() -> std::optional<QCursor> {
    const std::optional<QString>& key = model.lastShownKey();
    return key ? plugin.cursorOf(*key) : std::nullopt;
  };
  if (!data) return lastShown();
  const QString key = model.nativeKey(*data, scale);
  if (!model.nativeKeys().contains(key)) {
    if (!data->data) {
      model.restorePixels(data->id);
      return lastShown();
    }
    vqx::log::get("App::cursor")->debug("Register custom cursor with key {} ({},{})", key.toStdString(), data->hotx,
                                        data->hoty);
    plugin.registerCursor(key, *data->data, data->scaledWidth, data->scaledHeight, data->hotx, data->hoty);
    model.addKey(key);
    model.registered(*data);
  }
  model.shown(*data, key);
  return plugin.cursorOf(key);
}

}  // namespace marovane::ui
