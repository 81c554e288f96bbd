#pragma once

#include <QList>
#include <QToolButton>
#include <QWidget>

#include "models/server_model/client.h"

namespace marovane::ui {

class CmEnv;

// One permission of a client: its picture in the accent colour while on, dark grey while off;
// the tooltip (shown at once) names it with ": ON" or ": OFF".
class PrivilegeTileButton : public QToolButton {
  Q_OBJECT
 public:
  PrivilegeTileButton(QString permission, QWidget* parent = nullptr);
  const QString& permission() const { return permission_; }

 protected:
  void enterEvent(QEnterEvent* event) override;

 private:
  QString permission_;
};

// The permissions of a client under the title "Permissions", in a grid of four columns. A tap
// switches one, unless the build forbids changes in this window ("enable-perm-change-in-accept-
// window" "N"), in which case the tiles are drawn faded and do nothing.
class PrivilegeBoard : public QWidget {
  Q_OBJECT
 public:
  PrivilegeBoard(CmEnv& env, const Client& client, QWidget* parent = nullptr);

  const QList<PrivilegeTileButton*>& tiles() const { return tiles_; }
  bool changesAllowed() const { return changesAllowed_; }

 private:
  void onTile(const QString& permission);

  CmEnv& env_;
  Client client_;
  bool changesAllowed_ = true;
  QList<PrivilegeTileButton*> tiles_;
};

}  // namespace marovane::ui
