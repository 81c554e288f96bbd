#pragma once

#include <QPointer>
#include <QWidget>
#include <memory>

#include "models/server_model/client.h"

class QLabel;
class QToolButton;
class QVBoxLayout;

namespace marovane::ui {

class CmEnv;
class ElidedLabel;
class PeriodicTimer;

// The top of a client's card: the remote user's picture, name and ID, the kind of connection,
// its state with the time it has lasted, and the button that opens the chat (or, for a file
// transfer, the file log) beside the card. Once first shown it makes its client the current
// one, and an accepted desktop connection of an incoming-only build offers the permission
// assistant once.
class CmHeader : public QWidget {
  Q_OBJECT
 public:
  CmHeader(CmEnv& env, int clientId, QWidget* parent = nullptr);
  ~CmHeader() override;

  // Shows the client as it is now.
  void refresh(const Client& client);
  int elapsedSeconds() const { return elapsed_; }
  QToolButton* sideButton() const { return sideButton_; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void tick();
  void updateTime();
  bool isActiveDesktop() const;
  void offerPermissions();
  void onSideButton();

  CmEnv& env_;
  int clientId_;
  Client client_;
  bool shownOnce_ = false;
  bool permissionsOffered_ = false;
  int elapsed_ = 0;
  QString avatarText_;
  QString avatarName_;
  QVBoxLayout* avatarSlot_ = nullptr;
  QPointer<QWidget> avatar_;
  ElidedLabel* name_ = nullptr;
  QLabel* peerId_ = nullptr;
  QLabel* kind_ = nullptr;
  QLabel* status_ = nullptr;
  QLabel* time_ = nullptr;
  QToolButton* sideButton_ = nullptr;
  std::unique_ptr<PeriodicTimer> timer_;
};

// The picture of a user without one: the first character of the name ("?" for none), white and
// bold on a colour made from the name.
QWidget* initialAvatar(const QString& name, int size);

}  // namespace marovane::ui
