#include "desktop/pages/server_page/privilege_board.h"

#include <QGridLayout>
#include <QLabel>
#include <QPointer>
#include <QToolTip>
#include <QVBoxLayout>

#include "common/options/option_helpers.h"
#include "common/view_elements/app_assets.h"
#include "consts/option_keys.h"
#include "desktop/pages/server_page/cm_env.h"
#include "desktop/pages/server_page/cm_rules.h"
#include "generated_bridge/bridge_result.h"
#include "generated_bridge/marovane_impl.h"
#include "models/server_model/server_model.h"

namespace marovane::ui {

using bridge::valueOrLog;

namespace {

constexpr int kColumns = 4;
constexpr int kTileSize = 48;
constexpr int kIconSize = 26;
constexpr double kFadedOpacity = 0.6;

QColor tileColor(bool enabled, bool changesAllowed) {
  if (!enabled) return kCmDarkGrey;
  QColor color = kCmAccent;
  if (!changesAllowed) color.setAlphaF(kFadedOpacity);
  return color;
}

}  // namespace

PrivilegeTileButton::PrivilegeTileButton(QString permission, QWidget* parent)
    : QToolButton(parent), permission_(std::move(permission)) {}

void PrivilegeTileButton::enterEvent(QEnterEvent* event) {
  QToolButton::enterEvent(event);
  // Shown at once, not after the usual delay.
  QToolTip::showText(mapToGlobal(rect().bottomLeft()), toolTip(), this);
}

PrivilegeBoard::PrivilegeBoard(CmEnv& env, const Client& client, QWidget* parent)
    : QWidget(parent), env_(env), client_(client) {
  setObjectName(QStringLiteral("privilegeBoard"));
  bridge::MarovaneImpl& core = env_.bridge();
  changesAllowed_ = valueOrLog(core.mainGetBuildinOption(QString(optionKey(keys::kEnablePermChangeInAcceptWindow))),
                               QString()) != QLatin1String("N");
  const bool audioDisabled = OptionHelpers(core).orlenaAudioDisabled();
  const bool privacyMode = valueOrLog(core.mainSupportedPrivacyModeImpls(), QStringLiteral("[]")) != QLatin1String("[]");

  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(12, 4, 12, 4);
  auto* title = new QLabel(env_.tr(QStringLiteral("Permissions")), this);
  QFont bold = title->font();
  bold.setBold(true);
  title->setFont(bold);
  column->addWidget(title);
  auto* grid = new QGridLayout;
  grid->setSpacing(8);
  // Every column keeps its share, so a board of two tiles lines them up with a full one.
  for (int c = 0; c < kColumns; ++c) {
    grid->setColumnMinimumWidth(c, kTileSize);
    grid->setColumnStretch(c, 1);
  }
  int at = 0;
  for (const PrivilegeTile& tile : privilegeTiles(client.type(), audioDisabled, privacyMode)) {
    const bool enabled = client.permission(tile.permission).value_or(false);
    auto* button = new PrivilegeTileButton(tile.permission, this);
    button->setObjectName(QStringLiteral("privilegeTile"));
    button->setFixedSize(kTileSize, kTileSize);
    button->setIconSize(QSize(kIconSize, kIconSize));
    button->setIcon(QIcon(svgAsset(tile.icon, QSize(kIconSize, kIconSize), QColor(Qt::white))));
    button->setToolTip(env_.tr(tile.label) + QStringLiteral(": ") + (enabled ? QStringLiteral("ON") : QStringLiteral("OFF")));
    button->setStyleSheet(QStringLiteral("#privilegeTile{background:%1;border:none;border-radius:8px;}")
                              .arg(tileColor(enabled, changesAllowed_).name(QColor::HexArgb)));
    connect(button, &QToolButton::clicked, this, [this, permission = tile.permission] { onTile(permission); });
    grid->addWidget(button, at / kColumns, at % kColumns, Qt::AlignLeft);
    tiles_ << button;
    ++at;
  }
  column->addLayout(grid);
}

void PrivilegeBoard::onTile(const QString& permission) {
  if (!changesAllowed_) return;
  const int id = client_.id;
  const bool enabled = !client_.permission(permission).value_or(false);
  CmEnv* env = &env_;
  env_.guarded(id, [env, id, permission, enabled] {
    bridge::MarovaneImpl& core = env->bridge();
    ServerModel* server = &env->server();
    std::weak_ptr<FFI> alive = env->global();
    bridge::runLogged(
        [](bridge::MarovaneImpl& core, ServerModel* server, std::weak_ptr<FFI> alive, int id, QString permission,
           bool enabled) -> QCoro::Task<void> {
          QCoro::Task<void> switching = core.cmSwitchPermission(id, permission, enabled);
          co_await std::move(switching);
          // The model lives as long as the window's global container.
          if (alive.expired()) co_return;
          server->clients().changeById(id, [&](Client& client) { client.setPermission(permission, enabled); });
        }(core, server, alive, id, permission, enabled),
        "cm_switch_permission");
  });
}

}  // namespace marovane::ui
