#include "desktop/pages/server_page/cm_control_panel.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QVBoxLayout>

#include "common/audio_input/audio_input.h"
#include "common/audio_input/audio_input_view.h"
#include "common/options/option_helpers.h"
#include "common/view_elements/app_assets.h"
#include "common/widgets/msg_box.h"
#include "common/widgets/msg_box_env.h"
#include "common/widgets/overlay_dialog_manager.h"
#include "consts/option_keys.h"
#include "desktop/pages/server_page/cm_env.h"
#include "generated_bridge/bridge_result.h"
#include "generated_bridge/marovane_impl.h"
#include "log/log.h"
#include "models/server_model/server_model.h"
#include "models/session_model/ffi.h"
#include "orlena_theme/my_theme.h"

namespace marovane::ui {

using bridge::awaitOrLog;
using bridge::runLogged;
using bridge::valueOrLog;

namespace {

auto logger() { return vqx::log::get("App::server_page"); }

struct ButtonLook {
  const char* label;
  QColor color;
  bool outlined = false;
  const char* icon = nullptr;
  const char* tooltip = nullptr;
};

ButtonLook lookOf(CmButton button) {
  switch (button) {
    case CmButton::acceptAndElevate:
      return {"Accept and Elevate", kCmGreen, false, "assets/cm_shield.svg", "accept_and_elevate_btn_tooltip"};
    case CmButton::accept:
      return {"Accept", kCmAccent};
    case CmButton::cancel:
      return {"Cancel", kCmGrey, true};
    case CmButton::audioInput:
      return {"Audio input", kCmAccent, false, "assets/cm_call.svg"};
    case CmButton::stopVoiceCall:
      return {"Stop voice call", kCmRed};
    case CmButton::acceptVoiceCall:
      return {"Accept", kCmAccent, false, "assets/cm_call.svg"};
    case CmButton::dismissVoiceCall:
      return {"Dismiss", kCmRed};
    case CmButton::switchSides:
      return {"Switch Sides", kCmPurple};
    case CmButton::elevate:
      return {"Elevate", kCmAccent, false, "assets/cm_shield.svg"};
    case CmButton::disconnect:
      return {"Disconnect", kCmRed};
    case CmButton::close:
      return {"Close", kCmAccent};
  }
  return {"", kCmAccent};
}

QString buttonStyle(const ButtonLook& look) {
  if (look.outlined) {
    // The outline carries the button's colour; its words are the theme's text, which a light
    // grey would leave unreadable on the light theme's window.
    return QStringLiteral("QPushButton{background:transparent;color:palette(window-text);border:1px solid %1;"
                          "border-radius:6px;padding:6px 10px;}QPushButton:hover{background:%2;}")
        .arg(look.color.name(), QColor(look.color.red(), look.color.green(), look.color.blue(), 30).name(QColor::HexArgb));
  }
  return QStringLiteral("QPushButton{background:%1;color:white;border:none;border-radius:6px;padding:6px 10px;}"
                        "QPushButton:hover{background:%2;}")
      .arg(look.color.name(), look.color.darker(112).name());
}

// The window is out of the way once the operator has let someone in.
void minimizeWindow(ServerModel& server) {
  if (server.cmWindow.minimize) server.cmWindow.minimize();
}

void elevate(ServerModel& server, bridge::MarovaneImpl& core, int clientId) {
  server.setShowElevation(false);
  runLogged(core.cmElevatePortable(clientId), "cm_elevate_portable");
}

}  // namespace

void CmPanelButton::mousePressEvent(QMouseEvent* event) {
  if (onPress && event->button() == Qt::LeftButton) onPress(event->globalPosition().toPoint());
  QPushButton::mousePressEvent(event);
}

QCoro::Task<void> acceptLoginRequest(CmEnv& env, int clientId, bool withElevation) {
  // The model and the bridge live as long as the window; the environment may go first.
  ServerModel* server = &env.server();
  bridge::MarovaneImpl* core = &env.bridge();
  std::weak_ptr<FFI> alive = env.global();
  co_await server->sendLoginResponse(clientId, true);
  if (alive.expired()) co_return;
  if (withElevation) elevate(*server, *core, clientId);
  minimizeWindow(*server);
}

QCoro::Task<void> closeDisconnected(CmEnv& env, int clientId) {
  bridge::MarovaneImpl& core = env.bridge();
  ServerModel* server = &env.server();
  std::weak_ptr<FFI> alive = env.global();
  QCoro::Task<bool> removed =
      awaitOrLog(core.cmRemoveDisconnectedConnection(clientId), "cm_remove_disconnected_connection");
  co_await std::move(removed);
  QCoro::Task<std::size_t> counting = awaitOrLog(core.cmGetClientsLength(), std::size_t(1), "cm_get_clients_length");
  const std::size_t left = co_await std::move(counting);
  if (alive.expired() || left != 0) co_return;
  if (server->cmWindow.close) server->cmWindow.close();
}

QCoro::Task<void> showAudioInputMenu(CmEnv& env, QWidget* anchor, QPoint globalPos) {
  QPointer<QWidget> guard(anchor);
  WindowContext* window = &env.context();
  std::weak_ptr<FFI> weakGlobal = env.global();
  auto input = std::make_shared<AudioInput>(env.bridge(), env.translator(), true, true);
  AudioInput::DevicesInfo info;
  try {
    QCoro::Task<AudioInput::DevicesInfo> reading = input->getDevicesInfo();
    info = co_await std::move(reading);
  } catch (const std::exception& error) {
    logger()->warn("Failed to read the audio input devices: {}", error.what());
    co_return;
  }
  if (!guard) co_return;
  if (info.devices.isEmpty()) {
    std::shared_ptr<FFI> global = weakGlobal.lock();
    if (!global) co_return;
    OverlayDialogManager& dialogs = global->dialogManager();
    MsgBoxRequest request;
    request.type = QStringLiteral("custom-nocancel-info");
    request.title = QStringLiteral("Prompt");
    request.text = QStringLiteral("no_audio_input_device_tip");
    request.link = QString();
    msgBox(request, msgBoxEnvFor(*window, dialogs));
    co_return;
  }
  QMenu* menu = audioInputMenu(info.devices, info.current, [input](const QString& device) {
    runLogged(input->setDevice(device), "set_voice_call_input_device");
  }, guard);
  menu->setAttribute(Qt::WA_DeleteOnClose);
  menu->popup(globalPos);
}

CmControlPanel::CmControlPanel(CmEnv& env, const Client& client, QWidget* parent)
    : QWidget(parent), env_(env), client_(client) {
  setObjectName(QStringLiteral("cmControlPanel"));
  bridge::MarovaneImpl& core = env_.bridge();
  CmPanelFacts facts;
  facts.canElevate = valueOrLog(core.cmCanElevate(), false);
  facts.showElevation = env_.server().showElevation();
  facts.hideElevateButton =
      valueOrLog(core.mainGetBuildinOption(QString(optionKey(keys::kHideElevateButtonInAcceptWindow))), QString()) ==
      QLatin1String("Y");
  facts.approveMode = env_.server().approveMode();
  facts.audioDisabled = OptionHelpers(core).orlenaAudioDisabled();
  buttons_ = cmControlButtons(client_, facts);

  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(12, 4, 12, 12);
  column->setSpacing(6);
  // Buttons that belong together (a call's two, accept beside cancel) share a row.
  QHBoxLayout* row = nullptr;
  const auto paired = [](CmButton b) {
    return b == CmButton::accept || b == CmButton::cancel || b == CmButton::audioInput || b == CmButton::stopVoiceCall ||
           b == CmButton::acceptVoiceCall || b == CmButton::dismissVoiceCall;
  };
  for (CmButton button : buttons_) {
    QPushButton* widget = makeButton(button);
    if (paired(button)) {
      if (!row) {
        row = new QHBoxLayout;
        row->setSpacing(8);
        column->addLayout(row);
      }
      row->addWidget(widget, 1);
      if (row->count() == 2) row = nullptr;
    } else {
      row = nullptr;
      column->addWidget(widget);
    }
  }
}

QPushButton* CmControlPanel::makeButton(CmButton button) {
  const ButtonLook look = lookOf(button);
  auto* widget = new CmPanelButton(env_.tr(QString::fromLatin1(look.label)), this);
  widget->setObjectName(QStringLiteral("cmPanelButton"));
  made_.emplace_back(widget, button);
  widget->setStyleSheet(withThemeColours(buttonStyle(look), palette()));
  widget->setMinimumHeight(32);
  widget->setCursor(Qt::PointingHandCursor);
  if (look.icon) {
    widget->setIcon(QIcon(svgAsset(QString::fromLatin1(look.icon), QSize(16, 16), QColor(Qt::white))));
  }
  if (look.tooltip) widget->setToolTip(env_.tr(QString::fromLatin1(look.tooltip)));
  if (button == CmButton::audioInput) {
    widget->onPress = [this, button](QPoint globalPos) { runAt(button, globalPos); };
  } else {
    connect(widget, &QPushButton::clicked, this, [this, button] { run(button); });
  }
  return widget;
}

void CmControlPanel::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::PaletteChange) restyle();
}

void CmControlPanel::restyle() {
  for (const auto& [widget, button] : made_) widget->setStyleSheet(withThemeColours(buttonStyle(lookOf(button)), palette()));
}

void CmControlPanel::runAt(CmButton button, QPoint globalPos) {
  if (button != CmButton::audioInput) return;
  CmEnv* env = &env_;
  // The menu belongs to the card, which outlives a panel made again meanwhile.
  QPointer<QWidget> anchor(parentWidget());
  env_.guarded(client_.id, [env, anchor, globalPos] {
    if (anchor) runLogged(showAudioInputMenu(*env, anchor, globalPos), "audio input menu");
  });
}

void CmControlPanel::run(CmButton button) {
  CmEnv* env = &env_;
  const int id = client_.id;
  env_.guarded(id, [env, id, button] {
    bridge::MarovaneImpl& core = env->bridge();
    switch (button) {
      case CmButton::acceptAndElevate:
        runLogged(acceptLoginRequest(*env, id, true), "accept and elevate");
        break;
      case CmButton::accept:
        runLogged(acceptLoginRequest(*env, id, false), "accept");
        break;
      case CmButton::cancel:
      case CmButton::disconnect:
        runLogged(core.cmCloseConnection(id), "cm_close_connection");
        break;
      case CmButton::stopVoiceCall:
        runLogged(core.cmCloseVoiceCall(id), "cm_close_voice_call");
        break;
      case CmButton::acceptVoiceCall:
        env->server().handleVoiceCall(id, true);
        break;
      case CmButton::dismissVoiceCall:
        env->server().handleVoiceCall(id, false);
        break;
      case CmButton::switchSides:
        runLogged(core.cmSwitchBack(id), "cm_switch_back");
        break;
      case CmButton::elevate:
        elevate(env->server(), core, id);
        minimizeWindow(env->server());
        break;
      case CmButton::close:
        runLogged(closeDisconnected(*env, id), "close");
        break;
      case CmButton::audioInput:
        break;
    }
  });
}

}  // namespace marovane::ui
