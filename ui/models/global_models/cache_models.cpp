#include <QJsonDocument>
#include <QJsonParseError>

#include "consts/option_keys.h"
#include "generated_bridge/bridge_result.h"
#include "generated_bridge/marovane_impl.h"
#include "log/log.h"
#include "models/global_models/global_models.h"
#include "models/platform_model/platform_ffi.h"

namespace marovane::ui {

using bridge::valueOrLog;

AccountCacheModel::AccountCacheModel(PlatformFFI& ffi, Kind kind, QObject* parent)
    : QObject(parent), ffi_(ffi), kind_(kind) {}

QCoro::Task<void> AccountCacheModel::loadCache() {
  const char* failure = kind_ == Kind::addressBooks ? "load ab cache: " : "load group cache: ";
  if (cacheLoadStarted_) co_return;
  cacheLoadStarted_ = true;
  try {
    bridge::MarovaneImpl& bridge = ffi_.ffiBind();
    const QString token = valueOrLog(bridge.mainGetLocalOption(optionKey(keys::kAccessToken)), QString());
    if (token.isEmpty()) co_return;
    QString text;
    if (kind_ == Kind::addressBooks) {
      text = co_await bridge.mainLoadAb();
    } else {
      text = co_await bridge.mainLoadGroup();
    }
    QJsonParseError error{};
    const QJsonDocument json = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !json.isObject()) co_return;
    const QJsonObject cache = json.object();
    // A cache of another account (or of none) is not shown.
    if (cache.value(QStringLiteral("access_token")).toString() != token) co_return;
    cache_ = cache;
    Q_EMIT changed();
  } catch (const std::exception& error) {
    vqx::log::get("App::global_models")->info("{}{}", failure, error.what());
  }
}

void AccountCacheModel::reset() {
  cache_ = QJsonObject();
  personalHashes_.clear();
  Q_EMIT changed();
}

}  // namespace marovane::ui
