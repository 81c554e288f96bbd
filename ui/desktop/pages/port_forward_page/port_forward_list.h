#pragma once

#include <QAbstractTableModel>
#include <QColor>
#include <QList>
#include <QString>
#include <optional>

namespace marovane::ui {

// One tunnel: this machine's port, forwarded to a host and port reached from the peer.
struct PortForward {
  int localPort = 0;
  QString remoteHost;
  int remotePort = 0;
  bool operator==(const PortForward&) const = default;
};

// The tunnels of a stored peer record (the JSON text of main_get_peer_sync), in stored order:
// "port_forwards" holds one [local port, remote host, remote port] per tunnel. None when the
// text is not an object, lacks the list or an item has another form.
std::optional<QList<PortForward>> tunnelsOfPeerRecord(const QString& recordJson);

// A port field's text after an edit: kept when it is a decimal number from 0 to 65535 without
// leading zeros, else emptied.
QString filteredPortText(const QString& text);

// The tunnel rows of the table: local port, remote host, remote port and the row's remove
// action (no text). The first tunnel sits on the shaded background, then every other one.
class PortForwardListModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  enum Column { LocalPort, RemoteHost, RemotePort, Action, ColumnCount };

  explicit PortForwardListModel(QColor shade, QObject* parent = nullptr);

  const QList<PortForward>& tunnels() const { return tunnels_; }
  void setTunnels(QList<PortForward> tunnels);

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

 private:
  QColor shade_;
  QList<PortForward> tunnels_;
};

}  // namespace marovane::ui
