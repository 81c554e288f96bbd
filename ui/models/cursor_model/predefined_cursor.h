#pragma once

#include <functional>
#include <optional>

#include <QImage>
#include <QString>

#include "models/cursor_model/cursor_data.h"

namespace marovane::ui {

// A built-in cursor made from a 32 x 32 picture of the App's resources: the default cursor "-1"
// and the forbidden cursor "-2" stand in when no shape of the peer is known.
class PredefinedCursor {
 public:
  using HotSpotGetter = std::function<double(int side)>;

  // Decodes the picture; a picture that cannot be decoded leaves the cursor without image and
  // without prepared data.
  PredefinedCursor(QString id, const QString& resource, HotSpotGetter hotxGetter = {}, HotSpotGetter hotyGetter = {});

  const QString& id() const { return id_; }
  // What the remote page draws; none when the picture could not be decoded.
  const std::optional<QImage>& image() const { return image_; }
  // The prepared raster; none when the picture could not be decoded. Never released: it is in
  // no model's cache.
  CursorData* cache() { return cache_ ? &*cache_ : nullptr; }

 private:
  QString id_;
  std::optional<QImage> image_;
  std::optional<CursorData> cache_;
};

inline constexpr const char* kDefaultCursorId = "-1";
inline constexpr const char* kForbiddenCursorId = "-2";

// The two built-in cursors, centred and at the top-left corner.
PredefinedCursor makePreDefaultCursor();
PredefinedCursor makePreForbiddenCursor();

}  // namespace marovane::ui
