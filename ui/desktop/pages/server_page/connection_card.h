#pragma once

#include <QPointer>
#include <QWidget>

#include "desktop/pages/server_page/cm_control_panel.h"
#include "desktop/pages/server_page/privilege_board.h"

class QVBoxLayout;

namespace marovane::ui {

class CmEnv;
class CmHeader;

// A client's card, the page of its tab: the header, the permission board (not for file,
// port-forward and terminal clients nor once disconnected) and the button panel at the bottom.
// It follows its client: the board and the panel are made again whenever the server model
// notifies or the client's row changes.
class ConnectionCard : public QWidget {
  Q_OBJECT
 public:
  ConnectionCard(CmEnv& env, int clientId, QWidget* parent = nullptr);

  int clientId() const { return clientId_; }
  CmHeader* header() const { return header_; }
  PrivilegeBoard* board() const { return board_; }
  CmControlPanel* panel() const { return panel_; }

 private:
  void refresh();

  CmEnv& env_;
  int clientId_;
  CmHeader* header_ = nullptr;
  QVBoxLayout* column_ = nullptr;
  QPointer<PrivilegeBoard> board_;
  QPointer<CmControlPanel> panel_;
  QString shownState_;
};

QWidget* buildConnectionCard(CmEnv& env, int clientId);

}  // namespace marovane::ui
