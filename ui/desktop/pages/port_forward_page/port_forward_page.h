#pragma once

#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

#include "common/window_context/window_teardown.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

namespace marovane::ui {

class DesktopTabController;
class FFI;
class PortForwardListModel;
class WindowContext;

// What the port-forward window gives a tab's page.
struct PortForwardPageArgs {
  QString id;
  std::optional<QString> password;
  QString loginMethod;
  DesktopTabController* tabController = nullptr;
  bool isRDP = false;
  std::optional<bool> forceRelay;
  std::optional<bool> isSharedPassword;
  std::optional<QString> connToken;
};

// The page of one port-forward session with a peer. In tunnel mode it shows the peer's stored
// tunnels under an add row (local port, remote host, remote port) and lets the user add and
// remove them; in RDP mode one row whose button opens the remote-desktop client through the
// session. A green "Listening ..." banner heads the page while a tunnel is listed, and always in
// RDP mode. The page shows nothing until its first reading of the stored list; its session starts
// with the page ("pf_" and the peer ID in the window's registry) and ends with it.
class PortForwardPage : public QWidget {
  Q_OBJECT
 public:
  PortForwardPage(WindowContext& context, PortForwardPageArgs args, QWidget* parent = nullptr);
  ~PortForwardPage() override;

  const PortForwardPageArgs& args() const { return args_; }
  const std::shared_ptr<FFI>& ffi() const { return ffi_; }
  // The first reading of the stored list returned and the contents show.
  bool isReady() const { return ready_; }
  bool bannerShown() const;
  const PortForwardListModel& tunnels() const { return *tunnels_; }
  QLineEdit* localPortField() const { return localPort_; }
  QLineEdit* remoteHostField() const { return remoteHost_; }
  QLineEdit* remotePortField() const { return remotePort_; }
  QPushButton* addButton() const { return add_; }
  QTableView* table() const { return table_; }
  // The texts of the shown rows below the add row: each tunnel's local port, host and remote
  // port; in RDP mode "New RDP", "localhost" and "RDP".
  QList<QStringList> shownRows() const;

  // "Add": refused with an empty or 0 port or a host of blanks only; else the tunnel is asked
  // for (to "localhost" when no host is given), and once it is open the fields clear and the
  // list is read again. A refused call leaves both as they were.
  QCoro::Task<void> addTunnel();
  // A row's close icon: the tunnel is closed, then the list is read again.
  QCoro::Task<void> removeTunnel(int row);
  // Reads the peer's stored list; a record that cannot be read keeps the list shown. True when
  // the list was replaced.
  bool refreshTunnelConfig();
  // "New RDP": asks for the remote-desktop client, without waiting for the answer.
  void newRdp();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  QWidget* makeBanner();
  QWidget* makeTunnelTable();
  QWidget* makeRdpView();
  QWidget* headerRow(const QStringList& titles);
  QString translate(const QString& text) const;
  void afterFirstBuild();
  void updateBanner();

  WindowContext& context_;
  PortForwardPageArgs args_;
  std::shared_ptr<FFI> ffi_;
  PageTeardown teardown_;
  PortForwardListModel* tunnels_ = nullptr;
  QWidget* contents_ = nullptr;
  QWidget* banner_ = nullptr;
  QLineEdit* localPort_ = nullptr;
  QLineEdit* remoteHost_ = nullptr;
  QLineEdit* remotePort_ = nullptr;
  QPushButton* add_ = nullptr;
  QPushButton* newRdp_ = nullptr;
  QTableView* table_ = nullptr;
  bool ready_ = false;
};

}  // namespace marovane::ui
