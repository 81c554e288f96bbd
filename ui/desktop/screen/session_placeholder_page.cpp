#include "desktop/screen/session_placeholder_page.h"

#include <QPainter>

#include "models/session_model/ffi.h"

namespace marovane::ui {

SessionPlaceholderPage::SessionPlaceholderPage(WindowContext& context, bool isCamera, QJsonObject sessionArguments,
                                               QUuid sessionId, QWidget* parent)
    : QWidget(parent), isCamera_(isCamera), session_(context, isCamera, std::move(sessionArguments), sessionId, *this) {
  setObjectName(isCamera ? QStringLiteral("ViewCameraPage") : QStringLiteral("RemotePage"));
  setAutoFillBackground(true);
  QPalette black = palette();
  black.setColor(QPalette::Window, Qt::black);
  setPalette(black);
  connect(&ffi()->imageModel(), &ImageModel::changed, this, qOverload<>(&QWidget::update));
}

int SessionPlaceholderPage::currentDisplay() const { return ffi()->ffiModel().pi().currentDisplay; }

void SessionPlaceholderPage::paintEvent(QPaintEvent* event) {
  QWidget::paintEvent(event);
  const std::optional<QImage>& image = ffi()->imageModel().image();
  if (!image || image->isNull()) return;
  QSizeF shown = QSizeF(image->size()).scaled(QSizeF(size()), Qt::KeepAspectRatio);
  QRectF target(QPointF((width() - shown.width()) / 2, (height() - shown.height()) / 2), shown);
  QPainter painter(this);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  painter.drawImage(target, *image);
}

}  // namespace marovane::ui
