#include "desktop/pages/desktop_setting_page/safety_tab.h"

#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

#include "common/view_elements/remote_block.h"
#include "common/widgets/combo_box.h"
#include "common/widgets/dialog/change_id_dialog.h"
#include "common/window_context/window_context.h"
#include "consts/option_keys.h"
#include "desktop/pages/desktop_home_page/set_password_dialog.h"
#include "desktop/pages/desktop_setting_page/setting_blocks.h"
#include "generated_bridge/bridge_result.h"
#include "generated_bridge/marovane_impl.h"
#include "models/global_models/global_models.h"

namespace marovane::ui {

using bridge::valueOrLog;

namespace {

QString key(std::string_view name) { return QString(optionKey(name)); }

const QString kTemporary = QStringLiteral("use-temporary-password");
const QString kPermanent = QStringLiteral("use-permanent-password");
const QString kBoth = QStringLiteral("use-both-passwords");

// A permission switch of the card, in the order the card shows them.
struct Permission {
  const char* label;
  std::string_view key;
};

constexpr Permission kPermissions[] = {
    {"Enable keyboard/mouse", keys::kEnableKeyboard},
    {"Enable clipboard", keys::kEnableClipboard},
    {"Enable file transfer", keys::kEnableFileTransfer},
    {"Enable audio", keys::kEnableAudio},
    {"Enable camera", keys::kEnableCamera},
    {"Enable terminal", keys::kEnableTerminal},
    {"Enable TCP tunneling", keys::kEnableTunnel},
    {"Enable remote restart", keys::kEnableRemoteRestart},
    {"Enable recording session", keys::kEnableRecordSession},
    {"Enable privacy mode", keys::kEnablePrivacyMode},
    {"Enable remote configuration modification", keys::kAllowRemoteConfigModification},
};

// Stores the verification method and reloads the password settings, which the card then shows.
QCoro::Task<void> storeVerificationMethod(ServerModel* server, QString method) {
  QCoro::Task<void> storing = server->setVerificationMethod(method);
  co_await std::move(storing);
  QCoro::Task<void> reloading = server->updatePasswordModel();
  co_await std::move(reloading);
}

QCoro::Task<void> chooseVerificationMethod(std::shared_ptr<SettingsEnv> env, ServerModel* server, QString method) {
  if (method == kPermanent && !env->options.isChangePermanentPasswordDisabled()) {
    QCoro::Task<QString> asking = env->bridge.mainGetCommon(QStringLiteral("permanent-password-set"));
    const QString set = co_await std::move(asking);
    if (set != QLatin1String("true")) {
      // The method changes only once a password is there; leaving the dialog keeps the old one.
      auto stored = [server, method] { bridge::runLogged(storeVerificationMethod(server, method), "verification-method"); };
      QCoro::Task<void> opening = setPasswordDialog(env->context, stored);
      co_await std::move(opening);
      co_return;
    }
  }
  QCoro::Task<void> storing = storeVerificationMethod(server, method);
  co_await std::move(storing);
}

QCoro::Task<void> switchNumeric(ServerModel* server) {
  QCoro::Task<void> switching = server->switchAllowNumericOneTimePassword();
  co_await std::move(switching);
  QCoro::Task<void> reloading = server->updatePasswordModel();
  co_await std::move(reloading);
}

QCoro::Task<void> storeLength(ServerModel* server, QString length) {
  QCoro::Task<void> storing = server->setTemporaryPasswordLength(length);
  co_await std::move(storing);
  QCoro::Task<void> reloading = server->updatePasswordModel();
  co_await std::move(reloading);
}

}  // namespace

SafetySettingsTab::SafetySettingsTab(std::shared_ptr<SettingsEnv> env, QWidget* parent)
    : SettingsTab(std::move(env), QStringLiteral("_Safety"), parent), server_(globalModels(this->env().context).server) {
  installed_ = valueOrLog(this->env().bridge.mainIsInstalled(), false);
  locked_ = installed_;
  rebuild();
}

std::function<void()> SafetySettingsTab::rebuildLater() {
  QPointer<SafetySettingsTab> self(this);
  return [self] {
    if (self) self->rebuild();
  };
}

void SafetySettingsTab::build(QVBoxLayout* column) {
  QPointer<SafetySettingsTab> self(this);
  column->addWidget(lockRow(sharedEnv(), locked_, QStringLiteral("Unlock Security Settings"), [self] {
    if (!self) return;
    self->locked_ = false;
    self->rebuild();
  }));
  auto* cards = new QWidget;
  auto* stack = new QVBoxLayout(cards);
  stack->setContentsMargins(0, 0, 0, 0);
  stack->setSpacing(0);
  stack->addWidget(permissionsCard());
  stack->addWidget(passwordCard());
  stack->addWidget(twoFactorCard());
  if (!env().options.isChangeIdDisabled()) stack->addWidget(idCard());
  stack->addWidget(securityCard());
  // Locked, the cards take no clicks and no keys at all, besides each control being disabled.
  column->addWidget(preventMouseKeyBuilder(locked_, cards));
}

QWidget* SafetySettingsTab::permissionsCard() {
  SettingsEnv& env = this->env();
  const QString accessKey = key(keys::kAccessMode);
  const QString mode = valueOrLog(env.bridge.mainGetOptionSync(accessKey), QString());
  QString initial;
  std::optional<bool> fake;
  if (mode == QLatin1String("full")) {
    initial = mode;
    fake = true;
  } else if (mode == QLatin1String("view")) {
    initial = mode;
    fake = false;
  }
  auto again = rebuildLater();
  std::shared_ptr<SettingsEnv> shared = sharedEnv();
  auto changed = [shared, accessKey, again](const QString& chosen) {
    auto run = [](std::shared_ptr<SettingsEnv> env, QString key, QString value, std::function<void()> done) -> QCoro::Task<void> {
      QCoro::Task<bool> storing = bridge::awaitOrLog(env->bridge.mainSetOption(key, value), "main_set_option");
      co_await std::move(storing);
      done();
    };
    bridge::runLogged(run(shared, accessKey, chosen, again), "access-mode");
  };
  std::vector<QWidget*> rows;
  rows.push_back(new ComboBox({env.options.defaultOptionAccessMode(), QStringLiteral("full"), QStringLiteral("view")},
                              {env.tr(QStringLiteral("Custom")), env.tr(QStringLiteral("Full Access")),
                               env.tr(QStringLiteral("Screen Share"))},
                              initial, changed, !locked_ && !env.options.isOptionFixed(accessKey)));
  const bool noPrivacyMode = valueOrLog(env.bridge.mainSupportedPrivacyModeImpls(), QString()) == QLatin1String("[]");
  for (const Permission& permission : kPermissions) {
    if (permission.key == keys::kEnableAudio && env.options.orlenaAudioDisabled()) continue;
    if (permission.key == keys::kEnablePrivacyMode && noPrivacyMode) continue;
    rows.push_back(new OptionCheckBox(shared, QString::fromLatin1(permission.label), key(permission.key),
                                      {.enabled = !locked_, .fakeValue = fake}));
  }
  return settingsCard(env, QStringLiteral("Permissions"), rows);
}

QWidget* SafetySettingsTab::passwordCard() {
  QPointer<SafetySettingsTab> self(this);
  auto* slot = new RebuildingSlot([self]() -> QWidget* {
    if (!self) return nullptr;
    return settingsCard(self->env(), QStringLiteral("Password"), self->passwordRows());
  });
  QPointer<RebuildingSlot> held(slot);
  connect(&server_, &ServerModel::changed, slot, [held] {
    if (held) held->rebuild();
  });
  return slot;
}

std::vector<QWidget*> SafetySettingsTab::passwordRows() {
  SettingsEnv& env = this->env();
  std::shared_ptr<SettingsEnv> shared = sharedEnv();
  ServerModel* server = &server_;
  std::vector<QWidget*> rows;

  const QString approveKey = key(keys::kApproveMode);
  const QString both = env.options.defaultOptionApproveMode();
  const QStringList approveKeys{QStringLiteral("password"), QStringLiteral("click"), both};
  const QString approve = approveKeys.contains(server_.approveMode()) ? server_.approveMode() : both;
  rows.push_back(new ComboBox(approveKeys,
                              {env.tr(QStringLiteral("Accept sessions via password")),
                               env.tr(QStringLiteral("Accept sessions via click")),
                               env.tr(QStringLiteral("Accept sessions via both"))},
                              approve,
                              [server](const QString& mode) { bridge::runLogged(server->setApproveMode(mode), "approve-mode"); },
                              !locked_ && !env.options.isOptionFixed(approveKey)));
  if (server_.approveMode() == QLatin1String("click")) return rows;

  const QString method = server_.verificationMethod();
  const bool methodFixed = env.options.isOptionFixed(key(keys::kVerificationMethod));
  std::function<void(const QString&)> choose;
  if (!locked_ && !methodFixed) {
    choose = [shared, server](const QString& chosen) {
      bridge::runLogged(chooseVerificationMethod(shared, server, chosen), "verification-method");
    };
  }
  const bool temporaryUsable = method != kPermanent;
  const bool lengthReacts = !locked_ && temporaryUsable && !env.options.isOptionFixed(key(keys::kTemporaryPasswordLength));
  std::function<void(const QString&)> chooseLength;
  if (lengthReacts) {
    chooseLength = [server](const QString& length) { bridge::runLogged(storeLength(server, length), "temporary-password-length"); };
  }
  const QString length = server_.temporaryPasswordLength();

  rows.push_back(settingsRadio(env, kTemporary, method, QStringLiteral("Use one-time password"), choose));
  std::vector<QWidget*> lengths;
  for (const char* option : {"6", "8", "10"}) {
    const QString value = QString::fromLatin1(option);
    QWidget* radio = settingsRadio(env, value, length, value, chooseLength);
    radio->layout()->setContentsMargins(0, 0, 6, 0);
    lengths.push_back(radio);
  }
  rows.push_back(subLabeledWidget(env, QStringLiteral("One-time password length"), lengths, !locked_ && temporaryUsable));
  rows.push_back(new OptionCheckBox(
      shared, QStringLiteral("Numeric one-time password"), key(keys::kAllowNumericOneTimePassword),
      {.enabled = !locked_ && temporaryUsable,
       .optGetter = [server] { return server->allowNumericOneTimePassword(); },
       .optSetter = [server](QString, bool) { return switchNumeric(server); }}));
  rows.push_back(settingsRadio(env, kPermanent, method, QStringLiteral("Use permanent password"), choose));
  if (!env.options.isChangePermanentPasswordDisabled()) rows.push_back(subButton(env, !locked_ && method != kTemporary));
  rows.push_back(settingsRadio(env, kBoth, method, QStringLiteral("Use both passwords"), choose));
  return rows;
}

QWidget* SafetySettingsTab::idCard() {
  QPointer<SafetySettingsTab> self(this);
  auto* slot = new RebuildingSlot([self]() -> QWidget* {
    if (!self) return nullptr;
    SettingsEnv& env = self->env();
    std::shared_ptr<SettingsEnv> shared = self->sharedEnv();
    auto open = [shared] {
      if (OverlayDialogManager* dialogs = shared->dialogs()) changeIdDialog(*dialogs, shared->bridge, shared->context.clock());
    };
    return settingsCard(env, QStringLiteral("ID"),
                        {settingsButton(env, QStringLiteral("Change ID"), open,
                                        {.enabled = !self->locked_ && self->server_.statusNum() > 0})});
  });
  QPointer<RebuildingSlot> held(slot);
  connect(&server_, &ServerModel::changed, slot, [held] {
    if (held) held->rebuild();
  });
  return slot;
}

}  // namespace marovane::ui
