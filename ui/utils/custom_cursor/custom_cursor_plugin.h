#pragma once

#include <optional>

#include <QByteArray>
#include <QCursor>
#include <QString>

namespace marovane::ui {

// The custom-cursor plug-in of a window: PNG rasters registered under keys, each of which can be
// shown as the mouse cursor. A key stays registered until it is deleted.
class CustomCursorPlugin {
 public:
  virtual ~CustomCursorPlugin() = default;
  // Registers the raster under the key, replacing what the key held. A raster that cannot be
  // decoded leaves the key without a cursor; nobody waits for the outcome.
  virtual void registerCursor(const QString& key, const QByteArray& png, int width, int height, double hotx,
                              double hoty) = 0;
  virtual void deleteCursor(const QString& key) = 0;
  // The cursor of the key; none when nothing is registered under it.
  virtual std::optional<QCursor> cursorOf(const QString& key) const = 0;
};

}  // namespace marovane::ui
