#include "models/cursor_model/predefined_cursor.h"

#include "log/log.h"

namespace marovane::ui {

PredefinedCursor::PredefinedCursor(QString id, const QString& resource, HotSpotGetter hotxGetter,
                                   HotSpotGetter hotyGetter)
    : id_(std::move(id)) {
  QImage picture(resource);
  if (picture.isNull()) {
    vqx::log::get("App::cursor")->debug("decodeImageFromPixels failed, pre-defined cursor {}", id_.toStdString());
    return;
  }
  // The forbidden cursor's palette picture is drawn and rescaled as 8-bit RGBA like every other.
  picture = picture.convertToFormat(QImage::Format_RGBA8888);
  std::optional<QByteArray> png = encodePng(picture);
  if (!png) return;
  image_ = picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  CursorData data;
  data.id = id_;
  data.sourceImage = picture;
  data.data = std::move(png);
  data.width = picture.width();
  data.height = picture.height();
  data.scaledWidth = data.width;
  data.scaledHeight = data.height;
  data.hotx = data.hotxOrigin = hotxGetter ? hotxGetter(data.width) : 0;
  data.hoty = data.hotyOrigin = hotyGetter ? hotyGetter(data.height) : 0;
  cache_ = std::move(data);
}

PredefinedCursor makePreDefaultCursor() {
  auto half = [](int side) { return side / 2.0; };
  return PredefinedCursor(QString::fromLatin1(kDefaultCursorId), QStringLiteral(":/cursors/default.png"), half, half);
}

PredefinedCursor makePreForbiddenCursor() {
  return PredefinedCursor(QString::fromLatin1(kForbiddenCursorId), QStringLiteral(":/cursors/forbidden.png"));
}

}  // namespace marovane::ui
