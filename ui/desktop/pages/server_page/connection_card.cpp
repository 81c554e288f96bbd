#include "desktop/pages/server_page/connection_card.h"

#include <QVBoxLayout>

#include "desktop/pages/server_page/cm_control_panel.h"
#include "desktop/pages/server_page/cm_env.h"
#include "desktop/pages/server_page/cm_header.h"
#include "desktop/pages/server_page/cm_rules.h"
#include "desktop/pages/server_page/privilege_board.h"
#include "models/server_model/server_model.h"

namespace marovane::ui {

ConnectionCard::ConnectionCard(CmEnv& env, int clientId, QWidget* parent)
    : QWidget(parent), env_(env), clientId_(clientId) {
  setObjectName(QStringLiteral("cmCard"));
  column_ = new QVBoxLayout(this);
  column_->setContentsMargins(0, 0, 0, 0);
  column_->setSpacing(0);
  header_ = new CmHeader(env_, clientId_, this);
  column_->addWidget(header_);
  column_->addStretch(1);
  ServerModel& server = env_.server();
  connect(&server, &ServerModel::changed, this, &ConnectionCard::refresh);
  connect(&server.clients(), &QAbstractItemModel::dataChanged, this,
          [this](const QModelIndex& topLeft, const QModelIndex& bottomRight) {
            const ClientListModel& clients = env_.server().clients();
            for (int row = topLeft.row(); row <= bottomRight.row(); ++row) {
              if (clients.isValidRow(row) && clients.at(row).id == clientId_) {
                refresh();
                return;
              }
            }
          });
  refresh();
}

void ConnectionCard::refresh() {
  const Client* client = env_.server().clients().byId(clientId_);
  if (!client) return;
  header_->refresh(*client);
  // The board and the panel depend on the client and the model's approval and elevation; made
  // again only when one of those changed.
  const QString shown = QString::fromStdString(client->toJson().dump()) + env_.server().approveMode() +
                        (env_.server().showElevation() ? u'E' : u'-');
  if (shown == shownState_ && panel_) return;
  shownState_ = shown;
  // A button of the old panel may be the one whose action is running now: it goes later.
  for (QWidget* old : {static_cast<QWidget*>(board_.data()), static_cast<QWidget*>(panel_.data())}) {
    if (!old) continue;
    column_->removeWidget(old);
    old->hide();
    old->deleteLater();
  }
  if (showsPrivilegeBoard(*client)) {
    board_ = new PrivilegeBoard(env_, *client, this);
    column_->insertWidget(1, board_);
  }
  panel_ = new CmControlPanel(env_, *client, this);
  column_->addWidget(panel_);
  if (!env_.cardsTakeFocus) {
    for (QWidget* widget : findChildren<QWidget*>()) widget->setFocusPolicy(Qt::NoFocus);
  }
}

QWidget* buildConnectionCard(CmEnv& env, int clientId) { return new ConnectionCard(env, clientId); }

}  // namespace marovane::ui
