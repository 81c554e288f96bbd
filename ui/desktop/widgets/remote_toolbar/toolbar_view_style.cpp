#include "desktop/widgets/remote_toolbar/toolbar_view_style.h"

#include "desktop/widgets/remote_toolbar/toolbar_radio_support.h"
#include "desktop/widgets/remote_toolbar/toolbar_shortcuts.h"
#include "generated_bridge/bridge_result.h"
#include "generated_bridge/marovane_impl.h"
#include "models/session_model/ffi.h"

namespace marovane::ui {

QStringList toolbarViewStyleActionIds() {
  return {QStringLiteral("view_mode_original"), QStringLiteral("view_mode_adaptive"), QStringLiteral("view_mode_custom")};
}

QCoro::Task<void> setViewStyle(std::weak_ptr<FFI> session, QString style) {
  auto ffi = session.lock();
  if (!ffi) co_return;
  QCoro::Task<void> storing = ffi->bridge().sessionSetViewStyle(ffi->sessionId(), style);
  ffi.reset();
  co_await std::move(storing);
  if (auto f = session.lock()) bridge::runLogged(f->canvasModel().updateViewStyle(), "canvas view style");
}

QCoro::Task<std::vector<TRadioMenu<QString>>> toolbarViewStyle(std::shared_ptr<FFI> ffi) {
  const std::weak_ptr<FFI> session = ffi;
  QCoro::Task<std::optional<QString>> reading = ffi->bridge().sessionGetViewStyle(ffi->sessionId());
  const QString style = textOrEmpty(co_await std::move(reading));
  if (ffi->closed) co_return {};
  const Translator translate = toolbarTranslator(*ffi);
  const auto handler = [session](std::optional<QString> value) {
    if (value) bridge::runLogged(setViewStyle(session, *value), "session_set_view_style");
  };
  std::vector<TRadioMenu<QString>> choices;
  const QStringList ids = toolbarViewStyleActionIds();
  const char* labels[] = {"Scale original", "Scale adaptive", "Scale custom"};
  const char* values[] = {"original", "adaptive", "custom"};
  for (int i = 0; i < 3; ++i) {
    choices.push_back({translate(QString::fromLatin1(labels[i])), QString::fromLatin1(values[i]), style, handler,
                       ids[i]});
  }
  registerRadioMenuShortcuts(*ffi, choices, ids);
  co_return choices;
}

}  // namespace marovane::ui
