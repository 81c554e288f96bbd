#pragma once

#include <map>

#include "utils/custom_cursor/custom_cursor_plugin.h"

namespace marovane::ui {

// The plug-in over Qt: each raster becomes a pixmap cursor with its hot spot.
class QtCustomCursorPlugin : public CustomCursorPlugin {
 public:
  void registerCursor(const QString& key, const QByteArray& png, int width, int height, double hotx,
                      double hoty) override;
  void deleteCursor(const QString& key) override;
  std::optional<QCursor> cursorOf(const QString& key) const override;

 private:
  std::map<QString, QCursor> cursors_;
};

}  // namespace marovane::ui
