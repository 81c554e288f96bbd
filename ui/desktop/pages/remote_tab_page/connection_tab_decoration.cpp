#include "desktop/pages/remote_tab_page/connection_tab_decoration.h"

#include <QPainter>

#include "common/shared_state/connection_type.h"
#include "common/shared_state/peer_states.h"
#include "common/shared_state/state_if_present.h"
#include "common/widgets/overlay_dialog_manager.h"
#include "common/widgets/shared_routines.h"
#include "common/widgets/window_dialog_services.h"
#include "common/window_context/window_context.h"
#include "desktop/pages/remote_tab_page/connection_icon.h"

namespace marovane::ui {

QString connectionTooltip(WindowContext& context, bool secure, bool direct, const QString& streamType,
                          const QString& fingerprint) {
  const DialogServices services = windowDialogServices(context);
  return getConnectionText(secure, direct, streamType, services.translate) + QLatin1Char('\n') +
         services.translate(QStringLiteral("Fingerprint")) + QStringLiteral(":\n") + fingerprintText(fingerprint);
}

ConnectionTabDecoration::ConnectionTabDecoration(WindowContext& context, QString peerId, QWidget* parent)
    : QWidget(parent), context_(context), peerId_(std::move(peerId)) {
  setObjectName(QStringLiteral("connectionIcon"));
  watch();
  refresh();
}

QSize ConnectionTabDecoration::sizeHint() const { return {asset_.isEmpty() ? 0 : kIconSize + kPadding, kIconSize}; }

void ConnectionTabDecoration::watch() {
  WindowRegistry& registry = context_.registry();
  if (ConnectionType* type = findIfPresent<ConnectionTypeState>(registry, peerId_)) {
    for (const ObservableText* value : {&type->secure(), &type->direct(), &type->streamType()}) {
      connect(value, &ObservableText::changed, this, &ConnectionTabDecoration::refresh);
    }
  }
  if (ObservableText* fingerprint = findIfPresent<FingerprintState>(registry, peerId_)) {
    connect(fingerprint, &ObservableText::changed, this, &ConnectionTabDecoration::refresh);
  }
}

void ConnectionTabDecoration::refresh() {
  WindowRegistry& registry = context_.registry();
  ConnectionType* type = findIfPresent<ConnectionTypeState>(registry, peerId_);
  const bool valid = type != nullptr && type->isValid();
  const QString asset = valid ? connectionIconAsset(type->secure().value(), type->direct().value()) : QString();
  if (valid) {
    ObservableText* fingerprint = findIfPresent<FingerprintState>(registry, peerId_);
    setToolTip(connectionTooltip(context_, type->secure().value() == QLatin1String("secure"),
                                 type->direct().value().isEmpty(), type->streamType().value(),
                                 fingerprint != nullptr ? fingerprint->value() : QString()));
  }
  if (asset == asset_) return;
  asset_ = asset;
  // The tab makes room for the icon, or takes it back.
  updateGeometry();
  update();
}

void ConnectionTabDecoration::paintEvent(QPaintEvent*) {
  if (asset_.isEmpty()) return;
  QPainter painter(this);
  painter.drawPixmap(QRect(0, (height() - kIconSize) / 2, kIconSize, kIconSize),
                     connectionIcon(asset_, kIconSize, devicePixelRatioF()));
}

UnreadChatTabBadge::UnreadChatTabBadge(WindowContext& context, const QString& peerId, QWidget* parent)
    : QWidget(parent) {
  setObjectName(QStringLiteral("unreadChatBadge"));
  if (ObservableInt* unread = findIfPresent<UnreadChatCountState>(context.registry(), peerId)) {
    connect(unread, &ObservableInt::changed, this, &UnreadChatTabBadge::setCount);
    count_ = unread->value();
  }
}

QSize UnreadChatTabBadge::sizeHint() const { return {count_ > 0 ? kMargin + kSize : 0, kSize}; }

void UnreadChatTabBadge::setCount(int count) {
  if (count == count_) return;
  count_ = count;
  updateGeometry();
  update();
}

void UnreadChatTabBadge::paintEvent(QPaintEvent*) {
  if (count_ <= 0) return;
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QRectF circle(kMargin, (height() - kSize) / 2.0, kSize, kSize);
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(0xE5, 0x39, 0x35));
  painter.drawEllipse(circle);
  QFont small = font();
  small.setPixelSize(10);
  painter.setFont(small);
  painter.setPen(Qt::white);
  painter.drawText(circle, Qt::AlignCenter, count_ > 99 ? QStringLiteral("99+") : QString::number(count_));
}

}  // namespace marovane::ui
