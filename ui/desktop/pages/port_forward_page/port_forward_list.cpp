#include "desktop/pages/port_forward_page/port_forward_list.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <climits>

namespace marovane::ui {

namespace {

// A JSON number that is a whole 32-bit value.
std::optional<int> wholeNumber(const QJsonValue& value) {
  if (!value.isDouble()) return std::nullopt;
  const double number = value.toDouble();
  if (number != double(qint64(number)) || number < INT_MIN || number > INT_MAX) return std::nullopt;
  return int(number);
}

}  // namespace

std::optional<QList<PortForward>> tunnelsOfPeerRecord(const QString& recordJson) {
  QJsonParseError error{};
  const QJsonDocument document = QJsonDocument::fromJson(recordJson.toUtf8(), &error);
  if (error.error != QJsonParseError::NoError || !document.isObject()) return std::nullopt;
  const QJsonValue list = document.object().value(QStringLiteral("port_forwards"));
  if (!list.isArray()) return std::nullopt;
  QList<PortForward> tunnels;
  for (const QJsonValue& item : list.toArray()) {
    const QJsonArray fields = item.toArray();
    if (!item.isArray() || fields.size() < 3 || !fields[1].isString()) return std::nullopt;
    const std::optional<int> local = wholeNumber(fields[0]);
    const std::optional<int> remote = wholeNumber(fields[2]);
    if (!local || !remote) return std::nullopt;
    tunnels.append({*local, fields[1].toString(), *remote});
  }
  return tunnels;
}

QString filteredPortText(const QString& text) {
  static const QRegularExpression pattern(QStringLiteral(
      R"(^([0-9]|[1-9]\d|[1-9]\d{2}|[1-9]\d{3}|[1-5]\d{4}|6[0-4]\d{3}|65[0-4]\d{2}|655[0-2]\d|6553[0-5])$)"));
  return pattern.match(text).hasMatch() ? text : QString();
}

PortForwardListModel::PortForwardListModel(QColor shade, QObject* parent)
    : QAbstractTableModel(parent), shade_(std::move(shade)) {}

void PortForwardListModel::setTunnels(QList<PortForward> tunnels) {
  // Only the rows between the unchanged head and tail of the list go and come: an added or a
  // removed tunnel is one inserted or removed row, an unchanged list no signal at all.
  const qsizetype oldCount = tunnels_.size();
  const qsizetype newCount = tunnels.size();
  qsizetype head = 0;
  while (head < oldCount && head < newCount && tunnels_[head] == tunnels[head]) ++head;
  qsizetype tail = 0;
  while (tail < oldCount - head && tail < newCount - head &&
         tunnels_[oldCount - 1 - tail] == tunnels[newCount - 1 - tail]) {
    ++tail;
  }
  if (head == oldCount && head == newCount) return;
  if (oldCount - tail > head) {
    beginRemoveRows({}, int(head), int(oldCount - tail - 1));
    tunnels_.remove(head, oldCount - tail - head);
    endRemoveRows();
  }
  if (newCount - tail > head) {
    beginInsertRows({}, int(head), int(newCount - tail - 1));
    tunnels_.insert(head, newCount - tail - head, PortForward{});
    for (qsizetype row = head; row < newCount - tail; ++row) tunnels_[row] = tunnels[row];
    endInsertRows();
  }
  // The rows of the tail moved by a number of places that may swap their shading.
  if (oldCount != newCount && tail > 0) {
    Q_EMIT dataChanged(index(int(newCount - tail), 0), index(int(newCount - 1), ColumnCount - 1), {Qt::BackgroundRole});
  }
}

int PortForwardListModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : int(tunnels_.size());
}

int PortForwardListModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : ColumnCount; }

QVariant PortForwardListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= tunnels_.size()) return {};
  const PortForward& tunnel = tunnels_[index.row()];
  switch (role) {
    case Qt::DisplayRole:
      switch (index.column()) {
        case LocalPort:
          return QString::number(tunnel.localPort);
        case RemoteHost:
          return tunnel.remoteHost;
        case RemotePort:
          return QString::number(tunnel.remotePort);
        default:
          return {};
      }
    case Qt::BackgroundRole:
      if (index.row() % 2 == 0) return shade_;
      return {};
    case Qt::TextAlignmentRole:
      return QVariant::fromValue(Qt::Alignment(Qt::AlignCenter));
    default:
      return {};
  }
}

}  // namespace marovane::ui
