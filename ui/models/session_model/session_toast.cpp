#include "models/session_model/session_toast.h"

#include <QMouseEvent>
#include <QPointer>

namespace marovane::ui {

namespace {

const char* const kObjectName = "sessionToast";

class ClickToClose : public QLabel {
 public:
  using QLabel::QLabel;

 protected:
  void mousePressEvent(QMouseEvent* event) override {
    event->accept();
    deleteLater();
  }
};

}  // namespace

QLabel* showSessionToast(QWidget* overlay, SessionToastKind kind, const QString& text, std::chrono::milliseconds duration,
                         const UiClock& clock) {
  if (!overlay) return nullptr;
  for (QLabel* old : overlay->findChildren<QLabel*>(QLatin1String(kObjectName), Qt::FindDirectChildrenOnly)) {
    old->hide();
    old->deleteLater();
  }
  auto* toast = new ClickToClose(kind == SessionToastKind::loading ? QStringLiteral("…") : text, overlay);
  toast->setObjectName(QLatin1String(kObjectName));
  toast->setProperty("kind", static_cast<int>(kind));
  toast->setAlignment(Qt::AlignCenter);
  const QString background = kind == SessionToastKind::error ? QStringLiteral("rgba(220,38,38,230)")
                                                             : QStringLiteral("rgba(40,40,40,220)");
  toast->setStyleSheet(QStringLiteral("background:%1;color:white;border-radius:18px;padding:10px 20px;font-size:16px;")
                           .arg(background));
  toast->adjustSize();
  toast->move((overlay->width() - toast->width()) / 2, overlay->height() * 9 / 10 - toast->height());
  toast->raise();
  toast->show();
  QPointer<QLabel> guard(toast);
  clock.later(duration, [guard] {
    if (guard) guard->deleteLater();
  });
  return toast;
}

}  // namespace marovane::ui
