#include "desktop/widgets/remote_toolbar/toolbar_icons.h"

#include <QPainter>
#include <QWidget>
#include <map>

#include "base/svg_image.h"

namespace marovane::ui {

namespace {

QString svg(const char* body) {
  return QStringLiteral(R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24">)") + QString::fromLatin1(body) +
         QStringLiteral("</svg>");
}

// Our own drawings on a 24-unit grid; every shape is black and gets its colour when drawn.
const std::map<QString, QString>& pictures() {
  static const std::map<QString, QString> all{
      {QStringLiteral("assets/pinned.svg"),
       svg(R"(<path d="M9 3h6v2l-1 1v5l3 3v2h-4v5l-1 1-1-1v-5H6v-2l3-3V6L8 5V3z"/>)")},
      {QStringLiteral("assets/unpinned.svg"),
       svg(R"(<path d="M9 3h6v2l-1 1v5l3 3v2h-4v5l-1 1-1-1v-5H6v-2l3-3V6L8 5V3zm1 3v5.8L8.6 13h6.8L14 11.8V6z"/>)")},
      {QStringLiteral("assets/screen.svg"),
       svg(R"(<path d="M3 4h18v12H3zM9 18h6v2H9z"/>)")},
      {QStringLiteral("assets/display_switcher.svg"),
       svg(R"(<path d="M3 5h18v11H3zm2 2v7h14V7zM8 18h8v2H8z"/>)")},
      {QStringLiteral("assets/actions_mobile.svg"),
       svg(R"(<path d="M7 2h10v20H7zm2 2v14h6V4zm2 15h2v1h-2z"/>)")},
      {QStringLiteral("assets/actions.svg"),
       svg(R"(<path d="M11 2h2v3.1a7 7 0 0 1 3.3 1.4l2.2-2.2 1.4 1.4-2.2 2.2A7 7 0 0 1 18.9 11H22v2h-3.1a7 7 0 0 1-1.4 3.3l2.2 2.2-1.4 1.4-2.2-2.2a7 7 0 0 1-3.3 1.4V22h-2v-3.1a7 7 0 0 1-3.3-1.4l-2.2 2.2-1.4-1.4 2.2-2.2A7 7 0 0 1 5.1 13H2v-2h3.1a7 7 0 0 1 1.4-3.3L4.3 5.5l1.4-1.4 2.2 2.2A7 7 0 0 1 11 5.1zm1 6a4 4 0 1 0 0 8 4 4 0 0 0 0-8z"/>)")},
      {QStringLiteral("assets/keyboard_mouse.svg"),
       svg(R"(<path d="M2 6h14v10H2zm2 2v2h2V8zm3 0v2h2V8zm3 0v2h2V8zm-6 3v2h2v-2zm3 0v2h5v-2zM18 8a3 3 0 0 1 3 3v6a3 3 0 0 1-6 0v-6a3 3 0 0 1 3-3z"/>)")},
      {QStringLiteral("assets/call_wait.svg"),
       svg(R"(<path d="M6 3l3 1 1 5-2 1a11 11 0 0 0 6 6l1-2 5 1 1 3-2 3C10 21 3 14 3 5z"/><circle cx="17" cy="7" r="4"/>)")},
      {QStringLiteral("assets/voice_call.svg"),
       svg(R"(<path d="M6 3l3 1 1 5-2 1a11 11 0 0 0 6 6l1-2 5 1 1 3-2 3C10 21 3 14 3 5z"/>)")},
      {QStringLiteral("assets/rec.svg"), svg(R"(<circle cx="12" cy="12" r="7"/>)")},
      {QStringLiteral("assets/display.svg"),
       svg(R"(<path d="M2 4h20v13H2zm2 2v9h16V6zM8 19h8v2H8zM6 8h7v2H6zm9 0h3v2h-3zm-9 3h3v2H6zm5 0h7v2h-7z"/>)")},
      {QStringLiteral("assets/close.svg"),
       svg(R"(<path d="M5.6 4.2L12 10.6l6.4-6.4 1.4 1.4-6.4 6.4 6.4 6.4-1.4 1.4-6.4-6.4-6.4 6.4-1.4-1.4 6.4-6.4-6.4-6.4z"/>)")},
      {QStringLiteral("assets/edit.svg"), svg(R"(<path d="M4 17l10-10 3 3-10 10H4zM15 6l2-2 3 3-2 2z"/>)")},
      {QStringLiteral("assets/kb_layout_iso.svg"),
       svg(R"(<path d="M2 6h20v12H2zm2 2v3h12V8zm13 0v6h3V8zM4 13v3h12v-3z"/>)")},
      {QStringLiteral("assets/chat.svg"),
       svg(R"(<path d="M4 4h16v12H9l-5 4zm3 4v2h10V8zm0 3v2h7v-2z" fill-rule="evenodd"/>)")},
      {QStringLiteral("assets/drag_dots.svg"),
       svg(R"(<circle cx="9" cy="6" r="1.6"/><circle cx="15" cy="6" r="1.6"/><circle cx="9" cy="12" r="1.6"/><circle cx="15" cy="12" r="1.6"/><circle cx="9" cy="18" r="1.6"/><circle cx="15" cy="18" r="1.6"/>)")},
      {QStringLiteral("assets/drag_bars.svg"), svg(R"(<path d="M5 8h14v2H5zm0 6h14v2H5z"/>)")},
      {QStringLiteral("assets/fullscreen.svg"),
       svg(R"(<path d="M4 4h6v2H6v4H4zm10 0h6v6h-2V6h-4zM4 14h2v4h4v2H4zm14 0h2v6h-6v-2h4z"/>)")},
      {QStringLiteral("assets/fullscreen_exit.svg"),
       svg(R"(<path d="M8 4h2v6H4V8h4zm6 0h2v4h4v2h-6zM4 14h6v6H8v-4H4zm10 0h6v2h-4v4h-2z"/>)")},
      {QStringLiteral("assets/chevron_up.svg"), svg(R"(<path d="M12 8l7 7-1.4 1.4L12 10.8l-5.6 5.6L5 15z"/>)")},
      {QStringLiteral("assets/chevron_down.svg"), svg(R"(<path d="M12 16l-7-7 1.4-1.4 5.6 5.6 5.6-5.6L19 9z"/>)")},
      {QStringLiteral("assets/chevron_left.svg"), svg(R"(<path d="M8 12l7-7 1.4 1.4-5.6 5.6 5.6 5.6L15 19z"/>)")},
      {QStringLiteral("assets/chevron_right.svg"), svg(R"(<path d="M16 12l-7 7-1.4-1.4 5.6-5.6-5.6-5.6L9 5z"/>)")},
      {QStringLiteral("assets/kb_layout_not_iso.svg"),
       svg(R"(<path d="M2 6h20v12H2zm2 2v3h16V8zM4 13v3h16v-3z"/>)")},
  };
  return all;
}

}  // namespace

QPixmap toolbarIcon(const QString& assetPath, const QColor& color, int size, qreal devicePixelRatio) {
  auto it = pictures().find(assetPath);
  if (it == pictures().end()) return {};
  const int side = qRound(size * devicePixelRatio);
  QImage image = svgImage(it->second.toUtf8(), QSize(side, side));
  if (image.isNull()) return {};
  QPainter painter(&image);
  painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
  painter.fillRect(image.rect(), color);
  painter.end();
  QPixmap pixmap = QPixmap::fromImage(image);
  pixmap.setDevicePixelRatio(devicePixelRatio);
  return pixmap;
}

const QPixmap& ToolbarPicture::get(const QString& assetPath, const QColor& color, int size, qreal devicePixelRatio) {
  if (pixmap_.isNull() || assetPath != path_ || color != color_ || size != size_ || devicePixelRatio != ratio_) {
    pixmap_ = toolbarIcon(assetPath, color, size, devicePixelRatio);
    path_ = assetPath;
    color_ = color;
    size_ = size;
    ratio_ = devicePixelRatio;
  }
  return pixmap_;
}

void CachedBackground::paint(const QWidget& widget, QPainter& painter, qint64 variant,
                             const std::function<void(QPainter&)>& draw) {
  const qreal ratio = widget.devicePixelRatioF();
  const qint64 palette = widget.palette().cacheKey();
  if (pixmap_.isNull() || widget.size() != size_ || ratio != ratio_ || palette != palette_ || variant != variant_) {
    size_ = widget.size();
    ratio_ = ratio;
    palette_ = palette;
    variant_ = variant;
    pixmap_ = QPixmap(size_ * ratio);
    pixmap_.setDevicePixelRatio(ratio);
    pixmap_.fill(Qt::transparent);
    QPainter onto(&pixmap_);
    draw(onto);
  }
  painter.drawPixmap(0, 0, pixmap_);
}

}  // namespace marovane::ui
