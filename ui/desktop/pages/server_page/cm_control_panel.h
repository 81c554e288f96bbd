#pragma once

#include <QPoint>
#include <qcoro/qcorotask.h>
#include <vector>
#include <QPushButton>
#include <QWidget>
#include <functional>
#include <utility>

#include "desktop/pages/server_page/cm_rules.h"
#include "models/server_model/client.h"

namespace marovane::ui {

class CmEnv;

// A button of the panel that also reports where it was pressed (the audio input's device menu
// opens there).
class CmPanelButton : public QPushButton {
  Q_OBJECT
 public:
  using QPushButton::QPushButton;
  std::function<void(QPoint globalPos)> onPress;

 protected:
  void mousePressEvent(QMouseEvent* event) override;
};

// The buttons at the bottom of a client's card: those of a login request, of a connected client
// or of a disconnected one (see cmControlButtons). Every action goes through the click check.
class CmControlPanel : public QWidget {
  Q_OBJECT
 public:
  CmControlPanel(CmEnv& env, const Client& client, QWidget* parent = nullptr);

  const std::vector<CmButton>& buttons() const { return buttons_; }

 protected:
  // A new theme restyles the buttons: their style sheets keep the theme's palette out of them.
  void changeEvent(QEvent* event) override;

 private:
  QPushButton* makeButton(CmButton button);
  void restyle();
  void run(CmButton button);
  void runAt(CmButton button, QPoint globalPos);

  CmEnv& env_;
  Client client_;
  std::vector<CmButton> buttons_;
  std::vector<std::pair<QPushButton*, CmButton>> made_;
};

// What the panel's buttons do, apart from their widgets.
QCoro::Task<void> acceptLoginRequest(CmEnv& env, int clientId, bool elevate);
QCoro::Task<void> closeDisconnected(CmEnv& env, int clientId);
// Opens the device menu of the connection manager's voice call at a position, or tells that
// there is no device.
QCoro::Task<void> showAudioInputMenu(CmEnv& env, QWidget* anchor, QPoint globalPos);

}  // namespace marovane::ui
