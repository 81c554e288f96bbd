#include "common/widgets/toast.h"

#include <QPointer>
#include <cmath>

#include "common/window_context/window_teardown.h"

namespace marovane::ui {

QPoint toastPosition(QSize overlaySize, QSize toastSize, ToastAlignment alignment) {
  const double freeX = overlaySize.width() - toastSize.width();
  const double freeY = overlaySize.height() - toastSize.height();
  return {static_cast<int>(std::lround(freeX * (alignment.x + 1) / 2)),
          static_cast<int>(std::lround(freeY * (alignment.y + 1) / 2))};
}

QLabel* showToast(QWidget* overlay, const QString& text, const UiClock& clock, ToastAlignment alignment,
                  const ColorThemeExtension& colors) {
  // Nothing is shown in a window that goes down: its widgets are about to be deleted.
  if (!overlay || windowIsGoing(overlay)) return nullptr;
  auto* toast = new QLabel(text, overlay);
  toast->setObjectName(QStringLiteral("toast"));
  toast->setAttribute(Qt::WA_TransparentForMouseEvents);
  toast->setAlignment(Qt::AlignCenter);
  QFont font = toast->font();
  font.setPixelSize(18);
  font.setWeight(QFont::Light);
  toast->setFont(font);
  const auto css = [](const QColor& c) {
    return QStringLiteral("rgba(%1,%2,%3,%4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(c.alpha());
  };
  toast->setStyleSheet(QStringLiteral("background:%1;color:%2;border-radius:20px;padding:10px 20px;")
                           .arg(css(colors.toastBg), css(colors.toastText)));
  toast->adjustSize();
  toast->move(toastPosition(overlay->size(), toast->size(), alignment));
  toast->raise();
  toast->show();
  QPointer<QLabel> guard(toast);
  clock.later(std::chrono::seconds(3), [guard] {
    if (guard) guard->deleteLater();
  });
  return toast;
}

QLabel* showErrorToast(QWidget* overlay, const QString& text, const UiClock& clock) {
  ColorThemeExtension red = ColorThemeExtension::light();
  red.toastBg = QColor(0xD3, 0x2F, 0x2F);
  red.toastText = QColor(Qt::white);
  return showToast(overlay, text, clock, {}, red);
}

}  // namespace marovane::ui
