#include "common/view_elements/powered_by.h"

#include <QApplication>
#include <QDesktopServices>
#include <QMouseEvent>
#include <QUrl>

#include "common/refresh_wrapper/rebuild_listener.h"

namespace marovane::ui {

OpenUrl systemOpenUrl() {
  return [](const QString& url) { QDesktopServices::openUrl(QUrl(url)); };
}

PoweredByLink::PoweredByLink(const TranslateText& translate, OpenUrl openUrl, QWidget* parent)
    : QLabel(parent), openUrl_(std::move(openUrl)) {
  showTranslated(this, QStringLiteral("powered_by_me"), translate);
  setObjectName(QStringLiteral("poweredBy"));
  QFont small = font();
  small.setPixelSize(9);
  small.setUnderline(true);
  setFont(small);
  fadeTextColour();
  onRebuild(this, [this] { fadeTextColour(); });
  setCursor(Qt::PointingHandCursor);
  setContentsMargins(0, 6, 0, 0);
}

// Half opacity of the surrounding text colour, so it follows the theme's text colour.
void PoweredByLink::fadeTextColour() {
  QPalette faded = palette();
  QColor text = (parentWidget() != nullptr ? parentWidget()->palette() : QApplication::palette())
                    .color(QPalette::WindowText);
  text.setAlphaF(0.5);
  faded.setColor(QPalette::WindowText, text);
  setPalette(faded);
}

void PoweredByLink::mouseReleaseEvent(QMouseEvent* event) {
  QLabel::mouseReleaseEvent(event);
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && openUrl_) {
    openUrl_(kProductWebPage);
  }
}

PoweredByLink* loadPowered(const QString& hidePoweredByOption, const TranslateText& translate, OpenUrl openUrl) {
  if (hidePoweredByOption == QLatin1String("Y")) return nullptr;
  return new PoweredByLink(translate, std::move(openUrl));
}

}  // namespace marovane::ui
