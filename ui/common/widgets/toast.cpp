#include "common/widgets/toast.h"

#include <QPointer>
#include <cmath>

namespace marovane::ui {

QPoint toastPosition(QSize overlaySize, QSize toastSize, ToastAlignment alignment) {
  const double freeX = overlaySize.width() - toastSize.width();
  const double freeY = overlaySize.height() - toastSize.height();
  return {static_cast<int>(std::lround(freeX * (alignment.x + 1) / 2)),
          static_cast<int>(std::lround(freeY * (alignment.y + 1) / 2))};
}

QLabel* showToast(QWidget* overlay, const QString& text, const UiClock& clock, ToastAlignment alignment, bool dark) {
  if (!overlay) return nullptr;
  auto* toast = new QLabel(text, overlay);
  toast->setObjectName(QStringLiteral("toast"));
  toast->setAttribute(Qt::WA_TransparentForMouseEvents);
  toast->setAlignment(Qt::AlignCenter);
  QFont font = toast->font();
  font.setPixelSize(18);
  font.setWeight(QFont::Light);
  toast->setFont(font);
  toast->setStyleSheet(dark ? QStringLiteral("background:#E6E6E6;color:#1A1A1A;border-radius:20px;padding:10px 20px;")
                            : QStringLiteral("background:#3A3A3A;color:#FFFFFF;border-radius:20px;padding:10px 20px;"));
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

}  // namespace marovane::ui
