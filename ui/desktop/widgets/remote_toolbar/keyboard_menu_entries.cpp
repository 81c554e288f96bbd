#include "desktop/widgets/remote_toolbar/keyboard_menu_entries.h"

#include <nlohmann/json.hpp>

#include "common/options/option_helpers.h"
#include "common/translate/translate.h"
#include "common/window_context/window_context.h"
#include "desktop/widgets/remote_toolbar/keyboard_layout_chooser.h"
#include "common/widgets/dialog/session_tuning_dialogs.h"
#include "desktop/widgets/remote_toolbar/toolbar_keyboard_toggles.h"
#include "generated_bridge/bridge_result.h"
#include "generated_bridge/marovane_impl.h"
#include "models/platform_model/platform_ffi.h"
#include "models/session_model/ffi.h"
#include "models/state_global/state_global.h"
#include "log/log.h"

namespace marovane::ui {

namespace {

using Kind = KeyboardMenuEntry::Kind;

template <typename F>
std::function<void()> detached(F make) {
  return [make = std::move(make)] { [](QCoro::Task<void> task) -> QCoro::Task<void> { co_await std::move(task); }(make()); };
}

QCoro::Task<void> chooseKeyboardMode(std::weak_ptr<FFI> session, QString mode) {
  auto ffi = session.lock();
  if (!ffi) co_return;
  co_await bridge::awaitOrLog(ffi->bridge().sessionSetKeyboardMode(ffi->sessionId(), mode), "session_set_keyboard_mode");
  if ((ffi = session.lock())) co_await ffi->inputModel().updateKeyboardMode();
}

QCoro::Task<void> chooseInputSource(std::weak_ptr<FFI> session, QString value) {
  auto ffi = session.lock();
  if (!ffi) co_return;
  co_await ffi->context().stateGlobal().setInputSource(ffi->bridge(), ffi->sessionId(), value);
  if (!(ffi = session.lock())) co_return;
  ffi->inputModel().enterOrLeave(false);
  co_await ffi->ffiModel().checkDesktopKeyboardMode();
  if ((ffi = session.lock())) co_await ffi->inputModel().updateKeyboardMode();
}

QCoro::Task<bool> readToggle(std::weak_ptr<FFI> session, QString option, bool fallback) {
  auto ffi = session.lock();
  if (!ffi) co_return fallback;
  auto value = co_await bridge::awaitOrLog(ffi->bridge().sessionGetToggleOption(ffi->sessionId(), option),
                                           std::optional<bool>(), "session_get_toggle_option");
  co_return value.value_or(fallback);
}

QCoro::Task<void> changeViewMode(std::weak_ptr<FFI> session, QString peerId, bool v) {
  auto ffi = session.lock();
  if (!ffi) co_return;
  co_await bridge::awaitOrLog(ffi->bridge().sessionToggleOption(ffi->sessionId(), QStringLiteral("view-only")),
                              "session_toggle_option");
  const bool viewOnly = co_await readToggle(session, QStringLiteral("view-only"), v);
  if (!(ffi = session.lock())) co_return;
  ffi->ffiModel().setViewOnly(peerId, viewOnly);
  const bool showMyCursor = co_await readToggle(session, QStringLiteral("show-my-cursor"), v);
  if ((ffi = session.lock())) ffi->ffiModel().setShowMyCursor(showMyCursor);
}

QCoro::Task<void> changeShowMyCursor(std::weak_ptr<FFI> session, QString peerId, bool v) {
  auto ffi = session.lock();
  if (!ffi) co_return;
  co_await bridge::awaitOrLog(ffi->bridge().sessionToggleOption(ffi->sessionId(), QStringLiteral("show-my-cursor")),
                              "session_toggle_option");
  const bool shown = co_await readToggle(session, QStringLiteral("show-my-cursor"), v);
  if (!(ffi = session.lock())) co_return;
  ffi->ffiModel().setShowMyCursor(shown);
  if (!shown || ffi->ffiModel().viewOnly()) co_return;
  // Showing one's own cursor makes the session view-only.
  co_await bridge::awaitOrLog(ffi->bridge().sessionToggleOption(ffi->sessionId(), QStringLiteral("view-only")),
                              "session_toggle_option");
  const bool viewOnly = co_await readToggle(session, QStringLiteral("view-only"), v);
  if ((ffi = session.lock())) ffi->ffiModel().setViewOnly(peerId, viewOnly);
}

}  // namespace

QString getLocalPlatformForKBLayoutType(const QString& /*peerPlatform*/) { return QString(); }

bool hasKeyboardMenu(FFI& ffi) { return ffi.ffiModel().keyboard(); }

QCoro::Task<std::vector<KeyboardMenuEntry>> keyboardMenuEntries(std::shared_ptr<FFI> ffi, QString peerId) {
  const std::weak_ptr<FFI> session = ffi;
  const QString mode =
      (co_await bridge::awaitOrLog(ffi->bridge().sessionGetKeyboardMode(ffi->sessionId()), std::optional<QString>(),
                                   "session_get_keyboard_mode"))
          .value_or(QStringLiteral("legacy"));
  const Translator translate(coreTranslate(ffi->bridge()), ffi->platformFFI().localeName());
  OptionHelpers options(ffi->bridge());
  auto& model = ffi->ffiModel();
  const auto& pi = model.pi();
  const bool viewOnly = model.viewOnly();
  std::vector<KeyboardMenuEntry> v;

  // Keyboard modes.
  const auto supported = [&](const QString& m) {
    return bridge::valueOrLog(ffi->bridge().sessionIsKeyboardModeSupported(ffi->sessionId(), m), false);
  };
  std::optional<QString> only;
  const QString inputSource = ffi->context().stateGlobal().getInputSource(ffi->bridge());
  const bool secondSource = inputSource == QStringLiteral("Input source 2");
  if (secondSource) {
    if (supported(QStringLiteral("map"))) {
      only = QStringLiteral("map");
    } else if (supported(QStringLiteral("legacy"))) {
      only = QStringLiteral("legacy");
    }
  }
  const std::pair<QString, QString> modes[] = {{QStringLiteral("legacy"), QStringLiteral("Legacy mode")},
                                               {QStringLiteral("map"), QStringLiteral("Map mode")},
                                               {QStringLiteral("translate"), QStringLiteral("Translate mode")}};
  for (const auto& [key, label] : modes) {
    if (secondSource && only != key) continue;
    if (!supported(key)) continue;
    if (pi.isWayland() && key != QStringLiteral("map")) continue;
    QString text = translate(label);
    if (key == QStringLiteral("translate")) text += QStringLiteral(" beta");
    v.push_back({Kind::radio, text, !viewOnly, key == mode, 0,
                 detached([session, key] { return chooseKeyboardMode(session, key); })});
  }

  // Local keyboard type.
  const QString localPlatform = getLocalPlatformForKBLayoutType(pi.platform);
  if (!localPlatform.isEmpty()) {
    v.push_back({Kind::divider});
    v.push_back({Kind::button, translate(QStringLiteral("Local keyboard type")) + QStringLiteral(": ") + kbLayoutType().value(),
                 !viewOnly, false, 0, [session, localPlatform] {
                   if (auto f = session.lock()) showKBLayoutTypeChooser(localPlatform, f->dialogManager(), f->bridge());
                 }});
  }

  // Input sources.
  const QString sourcesText = bridge::valueOrLog(ffi->bridge().mainSupportedInputSource(), QString());
  if (!sourcesText.isEmpty()) {
    std::vector<std::pair<QString, QString>> sources;
    try {
      for (const auto& item : nlohmann::json::parse(sourcesText.toStdString()))
        sources.emplace_back(QString::fromStdString(item.at(0).get<std::string>()),
                             QString::fromStdString(item.at(1).get<std::string>()));
    } catch (const std::exception& error) {
      vqx::log::get("App::remote_toolbar")->debug("Failed to decode {}, {}", sourcesText.toStdString(), error.what());
      sources.clear();
    }
    if (sources.size() >= 2) {
      v.push_back({Kind::divider});
      for (const auto& [value, label] : sources)
        v.push_back({Kind::radio, translate(label), !viewOnly, value == inputSource, 0,
                     detached([session, value] { return chooseInputSource(session, value); })});
    }
  }

  v.push_back({Kind::divider});
  v.push_back({Kind::check, translate(QStringLiteral("View Mode")),
               options.versionCmp(pi.version, QStringLiteral("1.2.0")) >= 0 && model.keyboard(), viewOnly, 0,
               detached([session, peerId, next = !viewOnly] { return changeViewMode(session, peerId, next); })});
  const QString& platform = pi.platform;
  if (platform == QStringLiteral("Windows") || platform == QStringLiteral("Mac OS") ||
      platform == QStringLiteral("Linux")) {
    v.push_back({Kind::check, translate(QStringLiteral("Show my cursor")), true, model.showMyCursor(), 26,
                 detached([session, peerId, next = !model.showMyCursor()] {
                   return changeShowMyCursor(session, peerId, next);
                 })});
  }
  v.push_back({Kind::divider});

  const auto toggles = toolbarKeyboardToggles(ffi);
  for (const auto& toggle : toggles) {
    std::function<void()> activate;
    if (toggle.onChanged) activate = [onChanged = toggle.onChanged, next = !toggle.value] { onChanged(next); };
    v.push_back({Kind::check, toggle.child, static_cast<bool>(toggle.onChanged), toggle.value, 0, activate});
  }
  if (!toggles.empty()) v.push_back({Kind::divider});

  if (model.keyboard()) {
    v.push_back({Kind::button, translate(QStringLiteral("Trackpad speed")), !viewOnly, false, 26, [session] {
                   if (auto f = session.lock()) trackpadSpeedDialog(f);
                 }});
  }

  if (platform == QStringLiteral("Android") && options.versionCmp(pi.version, QStringLiteral("1.2.7")) >= 0) {
    v.push_back({Kind::divider});
    using Action = QCoro::Task<void> (InputModel::*)();
    const std::pair<const char*, Action> actions[] = {
        {"Back", &InputModel::onMobileBack},         {"Home", &InputModel::onMobileHome},
        {"Apps", &InputModel::onMobileApps},         {"Volume up", &InputModel::onMobileVolumeUp},
        {"Volume down", &InputModel::onMobileVolumeDown}, {"Power", &InputModel::onMobilePower}};
    for (const auto& [label, action] : actions) {
      v.push_back({Kind::button, translate(QString::fromLatin1(label)), true, false, 0, [session, action] {
                     if (auto f = session.lock()) bridge::runLogged((f->inputModel().*action)(), "mobile action");
                   }});
    }
  }
  co_return v;
}

}  // namespace marovane::ui
