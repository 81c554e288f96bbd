#include "desktop/widgets/remote_toolbar/toolbar_image_quality.h"

#include "common/widgets/dialog/session_tuning_dialogs.h"
#include "desktop/widgets/remote_toolbar/toolbar_radio_support.h"
#include "desktop/widgets/remote_toolbar/toolbar_shortcuts.h"
#include "generated_bridge/bridge_result.h"
#include "generated_bridge/marovane_impl.h"
#include "models/session_model/ffi.h"

namespace marovane::ui {

QStringList toolbarImageQualityActionIds() {
  return {QStringLiteral("image_quality_best"), QStringLiteral("image_quality_balanced"),
          QStringLiteral("image_quality_low")};
}

QCoro::Task<std::vector<TRadioMenu<QString>>> toolbarImageQuality(QString peerId, std::shared_ptr<FFI> ffi) {
  const std::weak_ptr<FFI> session = ffi;
  QCoro::Task<std::optional<QString>> reading = ffi->bridge().sessionGetImageQuality(ffi->sessionId());
  const QString quality = textOrEmpty(co_await std::move(reading));
  if (ffi->closed) co_return {};
  const Translator translate = toolbarTranslator(*ffi);
  const auto store = [session](std::optional<QString> value) {
    auto f = session.lock();
    if (!value || !f) return;
    bridge::runLogged(f->bridge().sessionSetImageQuality(f->sessionId(), *value), "session_set_image_quality");
  };
  const auto custom = [session, store, peerId](std::optional<QString> value) {
    store(value);
    if (auto f = session.lock()) bridge::runLogged(customImageQualityDialog(f, peerId), "customImageQualityDialog");
  };
  const QStringList ids = toolbarImageQualityActionIds();
  std::vector<TRadioMenu<QString>> choices{
      {translate(QStringLiteral("Good image quality")), QStringLiteral("best"), quality, store, ids[0]},
      {translate(QStringLiteral("Balanced")), QStringLiteral("balanced"), quality, store, ids[1]},
      {translate(QStringLiteral("Optimize reaction time")), QStringLiteral("low"), quality, store, ids[2]},
      {translate(QStringLiteral("Custom")), QStringLiteral("custom"), quality, custom, std::nullopt},
  };
  registerRadioMenuShortcuts(*ffi, choices, ids);
  co_return choices;
}

}  // namespace marovane::ui
