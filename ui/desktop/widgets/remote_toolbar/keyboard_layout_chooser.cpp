#include "desktop/widgets/remote_toolbar/keyboard_layout_chooser.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPainter>
#include <QRadioButton>
#include <QVBoxLayout>

#include "common/widgets/custom_alert_dialog.h"
#include "common/widgets/dialog_button.h"
#include "common/widgets/overlay_dialog_manager.h"
#include "generated_bridge/bridge_result.h"
#include "generated_bridge/marovane_impl.h"

namespace marovane::ui {

namespace {
const QString kIso = QStringLiteral("ISO");
const QString kNotIso = QStringLiteral("Not ISO");
}  // namespace

ObservableText& kbLayoutType() {
  static ObservableText type;
  return type;
}

QString kbLayoutPicturePath(const QString& type) {
  const QString name = type == kIso ? QStringLiteral("kb_layout_iso")
                                    : (type == kNotIso ? QStringLiteral("kb_layout_not_iso") : QString());
  return QStringLiteral("assets/") + name + QStringLiteral(".svg");
}

QCoro::Task<bool> changeKbLayoutType(bridge::MarovaneImpl& bridge, QString type) {
  co_await bridge::awaitOrLog(bridge.setLocalKbLayoutType(type), "set_local_kb_layout_type");
  kbLayoutType().set(bridge::valueOrLog(bridge.getLocalKbLayoutType(), QString()));
  co_return type == kbLayoutType().value();
}

KBImage::KBImage(QString type, QWidget* parent) : QAbstractButton(parent), type_(std::move(type)) {
  setCursor(Qt::PointingHandCursor);
  setAccessibleName(type_);
  QObject::connect(&kbLayoutType(), &ObservableText::changed, this, [this] { update(); });
}

bool KBImage::highlighted() const { return kbLayoutType().value() == type_; }

void KBImage::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QRectF frame = QRectF(rect()).adjusted(1, 1, -1, -1);
  painter.setPen(QPen(highlighted() ? palette().color(QPalette::Highlight) : QColor(Qt::transparent), 2));
  painter.setBrush(Qt::NoBrush);
  painter.drawRoundedRect(frame, 8, 8);
  const QPixmap picture = QIcon(kbLayoutPicturePath(type_)).pixmap(QSize(140, 100), devicePixelRatioF());
  if (!picture.isNull()) {
    const QSizeF shown = picture.deviceIndependentSize().scaled(QSizeF(140, 100), Qt::KeepAspectRatio);
    painter.drawPixmap(QRectF(QPointF((width() - shown.width()) / 2, (height() - shown.height()) / 2), shown),
                       picture, QRectF(picture.rect()));
  }
}

KBLayoutTypeChooser::KBLayoutTypeChooser(Change change, QWidget* parent) : QWidget(parent), change_(std::move(change)) {
  setFixedSize(360, 200);
  auto* row = new QHBoxLayout(this);
  row->setSpacing(8);
  for (const QString& type : {kIso, kNotIso}) {
    auto* column = new QVBoxLayout;
    auto* picture = new KBImage(type, this);
    picture->setObjectName(QStringLiteral("picture ") + type);
    auto* radio = new QRadioButton(type, this);
    radio->setAutoExclusive(false);
    radio->setChecked(kbLayoutType().value() == type);
    QObject::connect(&kbLayoutType(), &ObservableText::changed, radio,
                     [radio, type] { radio->setChecked(kbLayoutType().value() == type); });
    QObject::connect(picture, &KBImage::clicked, this, [this, type] { choose(type); });
    QObject::connect(radio, &QRadioButton::clicked, this, [this, type, radio] {
      radio->setChecked(kbLayoutType().value() == type);
      choose(type);
    });
    column->addWidget(picture);
    column->addWidget(radio);
    row->addLayout(column);
  }
}

void KBLayoutTypeChooser::choose(const QString& type) {
  [](Change change, QString chosen) -> QCoro::Task<void> {
    if (co_await change(chosen)) kbLayoutType().set(chosen);
  }(change_, type);
}

void showKBLayoutTypeChooser(const QString& localPlatform, OverlayDialogManager& dialogs, bridge::MarovaneImpl& bridge) {
  const auto translate = dialogs.services().translate;
  const bool dark = dialogs.services().isDark();
  auto* bridgePtr = &bridge;
  dialogs.show<bool>([=](std::function<void()>, DialogClose<bool> close, QWidget*) -> QWidget* {
    auto* title = new QLabel(translate(QStringLiteral("Select local keyboard type")) + QStringLiteral(" (") +
                             localPlatform + QStringLiteral(")"));
    auto* chooser = new KBLayoutTypeChooser([bridgePtr](QString t) { return changeKbLayoutType(*bridgePtr, t); });
    auto* closeButton = dialogButton(QStringLiteral("Close"), translate, {.onPressed = [close] { close(std::nullopt); }});
    return new CustomAlertDialog({.title = title,
                                  .content = chooser,
                                  .actions = std::vector<QWidget*>{closeButton},
                                  .maxContentWidth = 500,
                                  .onCancel = [close] { close(std::nullopt); },
                                  .dark = dark});
  });
}

void showKBLayoutTypeChooserIfNeeded(const QString& localPlatform, OverlayDialogManager& dialogs,
                                     bridge::MarovaneImpl& bridge) {
  if (localPlatform.isEmpty()) return;
  kbLayoutType().set(bridge::valueOrLog(bridge.getLocalKbLayoutType(), QString()));
  if (kbLayoutType().value() == kIso || kbLayoutType().value() == kNotIso) return;
  showKBLayoutTypeChooser(localPlatform, dialogs, bridge);
}

}  // namespace marovane::ui
