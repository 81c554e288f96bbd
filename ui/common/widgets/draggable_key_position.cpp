#include "common/widgets/draggable_key_position.h"

#include <QLocale>
#include <QStringList>
#include <algorithm>

#include "generated_bridge/bridge_result.h"
#include "generated_bridge/marovane_impl.h"

namespace marovane::ui {

using bridge::runLogged;
using bridge::valueOrLog;

DraggableKeyPosition::DraggableKeyPosition(QString key, Storage storage, UiClock clock)
    : key_(std::move(key)), storage_(std::move(storage)), clock_(std::move(clock)) {}

DraggableKeyPosition::~DraggableKeyPosition() {
  *alive_ = false;
  // A window that closes right after a drag still keeps where the bar was left.
  if (storePending_) store();
}

bool DraggableKeyPosition::isInvalid() const { return offset_ == QPointF(kInvalid, kInvalid); }

namespace {

// The shortest text that reads back as the same double; a whole number keeps a ".0".
QString numberText(double value) {
  QString text = QString::number(value, 'g', QLocale::FloatingPointShortest);
  const bool plain = !text.contains(u'.') && !text.contains(u'e') && !text.contains(u'n') && !text.contains(u'i');
  if (plain) text += QStringLiteral(".0");
  return text;
}

}  // namespace

QString DraggableKeyPosition::format(QPointF offset) {
  return numberText(offset.x()) + QLatin1Char(',') + numberText(offset.y());
}

std::optional<QPointF> DraggableKeyPosition::parse(const QString& text) {
  const QStringList parts = text.split(QLatin1Char(','));
  if (parts.size() != 2) return std::nullopt;
  bool xOk = false, yOk = false;
  const double x = parts[0].trimmed().toDouble(&xOk);
  const double y = parts[1].trimmed().toDouble(&yOk);
  if (!xOk || !yOk) return std::nullopt;
  return QPointF(x, y);
}

void DraggableKeyPosition::load() {
  const QString stored = storage_.get ? storage_.get(key_) : QString();
  offset_ = parse(stored).value_or(QPointF(kInvalid, kInvalid));
}

void DraggableKeyPosition::update(QPointF offset) {
  offset_ = offset;
  scheduleStore();
}

void DraggableKeyPosition::tryAdjust(double width, double height, double scale, QSizeF viewSize) {
  const double boxWidth = width * scale;
  const double boxHeight = height * scale;
  QPointF adjusted = offset_;
  if (adjusted.x() + boxWidth > viewSize.width()) adjusted.setX(viewSize.width() - boxWidth);
  const double usableHeight = viewSize.height() - kBottomReserve;
  if (adjusted.y() + boxHeight > usableHeight) adjusted.setY(usableHeight - boxHeight);
  adjusted.setX(std::max(0.0, adjusted.x()));
  adjusted.setY(std::max(0.0, adjusted.y()));
  if (adjusted != offset_) update(adjusted);
}

void DraggableKeyPosition::scheduleStore() {
  const std::uint64_t number = ++storeNumber_;
  storePending_ = true;
  clock_.later(kStoreDelay, [this, number, alive = alive_] {
    if (!*alive || number != storeNumber_) return;
    store();
  });
}

void DraggableKeyPosition::store() {
  storePending_ = false;
  if (storage_.set) storage_.set(key_, format(offset_));
}

DraggableKeyPosition::Storage uiOptionStorage(bridge::MarovaneImpl& bridge) {
  return {[&bridge](const QString& key) { return valueOrLog(bridge.getLocalUiOption(key), QString()); },
          [&bridge](const QString& key, const QString& value) {
            runLogged(bridge.setLocalUiOption(key, value), "set_local_ui_option");
          }};
}

DraggablePositions::DraggablePositions(DraggableKeyPosition::Storage storage, UiClock clock)
    : chat(QStringLiteral("draggablePositionChat"), storage, clock),
      mobileActions(QStringLiteral("draggablePositionMobile"), storage, clock),
      ios(QStringLiteral("draggablePositionIOS"), std::move(storage), std::move(clock)) {}

void DraggablePositions::load() {
  chat.load();
  mobileActions.load();
  ios.load();
}

}  // namespace marovane::ui
