#include "models/server_model/server_model.h"

#include <nlohmann/json.hpp>

#include "base/option_truth.h"
#include "common/translate/translate.h"
#include "consts/option_keys.h"
#include "generated_bridge/bridge_result.h"
#include "generated_bridge/marovane_impl.h"
#include "log/log.h"
#include "models/platform_model/platform_ffi.h"

namespace marovane::ui {

using bridge::awaitOrLog;

namespace {

auto logger() { return vqx::log::get("App::server_model"); }

const QString kUsePermanentPassword = QStringLiteral("use-permanent-password");

QString translated(PlatformFFI& ffi, const QString& text) {
  return windowTranslate(ffi)(text);
}

QCoro::Task<QString> option(PlatformFFI& ffi, std::string_view key) {
  QCoro::Task<QString> read = awaitOrLog(ffi.ffiBind().mainGetOption(QString(optionKey(key))), QString(),
                                         "main_get_option");
  co_return co_await std::move(read);
}

}  // namespace

ServerModel::ServerModel(PlatformFFI& ffi, UiClock clock, QObject* parent)
    : QObject(parent),
      ffi_(ffi),
      clock_(std::move(clock)),
      serverId_(translated(ffi, QStringLiteral("Generating ..."))),
      serverPasswd_(translated(ffi, QStringLiteral("Generating ..."))),
      tabController_(new DesktopTabController(DesktopTabType::cm, false, clock_, this)),
      cmHiddenTimer_(clock_) {}

ServerModel::~ServerModel() = default;

void ServerModel::startPolling() {
  if (pollTimer_) return;
  std::weak_ptr<int> alive = alive_;
  pollTimer_ = clockPeriodicTimers(clock_)(kPollInterval, [this, alive] {
    if (alive.lock()) bridge::runLogged(poll(), "server model poll");
  });
  clock_.later(std::chrono::milliseconds(0), [this, alive] {
    if (alive.lock()) bridge::runLogged(pollOnceWhenSynced(), "option_synced");
  });
}

QString ServerModel::verificationMethod() const {
  if (verificationMethod_ == QLatin1String("use-temporary-password") || verificationMethod_ == kUsePermanentPassword ||
      verificationMethod_ == QLatin1String("use-both-passwords")) {
    return verificationMethod_;
  }
  return QStringLiteral("use-both-passwords");
}

QString ServerModel::temporaryPasswordLength() const {
  if (temporaryPasswordLength_ == QLatin1String("6") || temporaryPasswordLength_ == QLatin1String("8") ||
      temporaryPasswordLength_ == QLatin1String("10")) {
    return temporaryPasswordLength_;
  }
  return QStringLiteral("6");
}

QCoro::Task<void> ServerModel::startService() {
  serviceStarted_ = true;
  Q_EMIT changed();
  if (parentHooks.receiveGlobalEvents) parentHooks.receiveGlobalEvents();
  std::weak_ptr<int> alive = alive_;
  QCoro::Task<bool> started = awaitOrLog(ffi_.ffiBind().mainStartService(), "main_start_service");
  co_await std::move(started);
  if (alive.lock()) co_await updateClientState();
}

QCoro::Task<void> ServerModel::fetchID() {
  std::weak_ptr<int> alive = alive_;
  QCoro::Task<QString> read = ffi_.ffiBind().mainGetMyId();
  const QString id = co_await std::move(read);
  if (!alive.lock()) co_return;
  if (id == serverId_.id()) co_return;
  serverId_.setId(id);
  Q_EMIT changed();
}

QCoro::Task<void> ServerModel::poll() {
  co_await flight_.run([this] { return pollRound(); });
}

QCoro::Task<void> ServerModel::pollRound() {
  std::weak_ptr<int> alive = alive_;
  QCoro::Task<QString> status = ffi_.ffiBind().mainGetConnectStatus();
  const QString text = co_await std::move(status);
  if (!alive.lock()) co_return;
  const nlohmann::json decoded = nlohmann::json::parse(text.toStdString(), nullptr, false);
  if (decoded.is_object() && decoded.contains("status_num") && decoded["status_num"].is_number_integer()) {
    const int statusNum = decoded["status_num"].get<int>();
    if (statusNum != statusNum_) {
      statusNum_ = statusNum;
      Q_EMIT changed();
    }
  } else {
    logger()->warn("connect status without \"status_num\"");
  }
  if (isConnectionManagerWindow()) {
    co_await checkClientsLength();
    if (!alive.lock()) co_return;
  }
  co_await updatePasswordModel();
}

QCoro::Task<void> ServerModel::updatePasswordModel() {
  std::weak_ptr<int> alive = alive_;
  PlatformFFI& ffi = ffi_;
  QCoro::Task<QString> readPassword = ffi.ffiBind().mainGetTemporaryPassword();
  const QString temporaryPassword = co_await std::move(readPassword);
  // The model may go while a reading waits: each step checks before it reads on.
  QString values[5];
  const std::string_view readKeys[5] = {keys::kVerificationMethod, keys::kTemporaryPasswordLength, keys::kApproveMode,
                                        keys::kAllowNumericOneTimePassword, keys::kStopService};
  for (int i = 0; i < 5; ++i) {
    if (!alive.lock()) co_return;
    values[i] = co_await option(ffi, readKeys[i]);
  }
  if (!alive.lock()) co_return;
  const QString& verificationMethod = values[0];
  const QString& temporaryPasswordLength = values[1];
  const QString& approveMode = values[2];
  const QString& numeric = values[3];
  const QString& stopService = values[4];
  const bool allowNumeric = option2bool(QString(optionKey(keys::kAllowNumericOneTimePassword)), numeric);

  bool update = false;
  if (approveMode != approveMode_) {
    approveMode_ = approveMode;
    update = true;
  }
  const QString shownBefore = serverPasswd_.text();
  const bool serviceStopped = option2bool(QString(optionKey(keys::kStopService)), stopService);
  if (serviceStopped || verificationMethod == kUsePermanentPassword || approveMode_ == QLatin1String("click")) {
    serverPasswd_.setText(QStringLiteral("-"));
  } else if (!temporaryPassword.isEmpty() && temporaryPassword != serverPasswd_.text()) {
    serverPasswd_.setText(temporaryPassword);
  }
  if (serverPasswd_.text() != shownBefore) update = true;
  if (verificationMethod != verificationMethod_) {
    verificationMethod_ = verificationMethod;
    update = true;
  }
  if (temporaryPasswordLength != temporaryPasswordLength_) {
    // The first reading after start never renews the password.
    if (!temporaryPasswordLength_.isEmpty()) {
      bridge::runLogged(ffi_.ffiBind().mainUpdateTemporaryPassword(), "main_update_temporary_password");
    }
    temporaryPasswordLength_ = temporaryPasswordLength;
    update = true;
  }
  if (allowNumeric != allowNumericOneTimePassword_) {
    allowNumericOneTimePassword_ = allowNumeric;
    Q_EMIT changed();
  } else if (update) {
    Q_EMIT changed();
  }
}

QCoro::Task<void> ServerModel::pollOnceWhenSynced() {
  std::weak_ptr<int> alive = alive_;
  QCoro::Task<bool> synced = ffi_.ffiBind().optionSynced();
  const bool ready = co_await std::move(synced);
  if (ready && alive.lock()) co_await poll();
}

QCoro::Task<void> ServerModel::setVerificationMethod(QString method) {
  co_await ffi_.ffiBind().mainSetOption(QString(optionKey(keys::kVerificationMethod)), method);
}

QCoro::Task<void> ServerModel::setTemporaryPasswordLength(QString length) {
  co_await ffi_.ffiBind().mainSetOption(QString(optionKey(keys::kTemporaryPasswordLength)), length);
}

QCoro::Task<void> ServerModel::setApproveMode(QString mode) {
  co_await ffi_.ffiBind().mainSetOption(QString(optionKey(keys::kApproveMode)), mode);
}

QCoro::Task<void> ServerModel::switchAllowNumericOneTimePassword() {
  const QString key(optionKey(keys::kAllowNumericOneTimePassword));
  const bool customClient = bridge::valueOrLog(ffi_.ffiBind().isCustomClient(), false);
  co_await ffi_.ffiBind().mainSetOption(key, bool2option(key, !allowNumericOneTimePassword_, customClient));
}

void ServerModel::setShowElevation(bool show) {
  if (show == showElevation_) return;
  showElevation_ = show;
  Q_EMIT changed();
}

}  // namespace marovane::ui
