#include "desktop/widgets/remote_toolbar/toolbar_privacy_mode.h"

#include "common/widgets/msg_box.h"
#include "common/widgets/msg_box_env.h"
#include "desktop/widgets/remote_toolbar/toolbar_controls.h"
#include "desktop/widgets/remote_toolbar/toolbar_radio_support.h"
#include "desktop/widgets/remote_toolbar/toolbar_window_state.h"
#include "generated_bridge/bridge_result.h"
#include "generated_bridge/marovane_impl.h"
#include "models/session_model/ffi.h"

namespace marovane::ui {

namespace {

const QString kDefaultImpl = QStringLiteral("privacy_mode_impl_mag");
using Handler = std::function<void(std::optional<bool>)>;
using Switch = std::function<void(const std::shared_ptr<FFI>&)>;

// The peer's offered implementations as [key, label] pairs; none when it reports no list.
std::optional<std::vector<std::pair<QString, QString>>> offeredImpls(const FFI& ffi) {
  const auto& additions = ffi.ffiModel().pi().platformAdditions;
  auto it = additions.find("supported_privacy_mode_impl");
  if (it == additions.end() || !it->is_array()) return std::nullopt;
  std::vector<std::pair<QString, QString>> pairs;
  for (const auto& pair : *it) {
    if (!pair.is_array() || pair.size() < 2 || !pair[0].is_string() || !pair[1].is_string()) continue;
    pairs.emplace_back(QString::fromStdString(pair[0].get<std::string>()), QString::fromStdString(pair[1].get<std::string>()));
  }
  return pairs;
}

QCoro::Task<void> toggleDefault(std::weak_ptr<FFI> session) {
  auto f = session.lock();
  if (!f) co_return;
  QCoro::Task<void> toggling = f->bridge().sessionToggleOption(f->sessionId(), QStringLiteral("privacy-mode"));
  f.reset();
  co_await std::move(toggling);
  if (auto again = session.lock()) setTogglePrivacyModeTime(again->context());
}

QCoro::Task<void> toggleImpl(std::weak_ptr<FFI> session, QString key, bool on) {
  auto f = session.lock();
  if (!f) co_return;
  QCoro::Task<void> toggling = f->bridge().sessionTogglePrivacyMode(f->sessionId(), key, on);
  f.reset();
  co_await std::move(toggling);
  if (auto again = session.lock()) setTogglePrivacyModeTime(again->context());
}

}  // namespace

bool checkDisplayAllowedForPrivacyMode(FFI& ffi, const QString& peerId, const QString& implKey, bool on) {
  (void)peerId;
  if (!on) return true;
  if (allowDisplaySwitchInPrivacyMode(ffi, implKey)) return true;
  const bool multiUi = bridge::valueOrLog(ffi.bridge().sessionIsMultiUiSession(ffi.sessionId()), false);
  if (ffi.ffiModel().pi().currentDisplay == 0 && !multiUi) return true;
  msgBox({.sessionId = ffi.sessionId().toString(QUuid::WithoutBraces),
          .type = QStringLiteral("custom-nook-nocancel-hasclose"),
          .title = QStringLiteral("info"),
          .text = QStringLiteral("Please switch to Display 1 first"),
          .link = QString()},
         msgBoxEnvFor(ffi.context(), ffi.dialogManager()));
  return false;
}

std::vector<TToggleMenu> toolbarPrivacyMode(const QString& privacyModeState, const std::shared_ptr<FFI>& ffi,
                                            const QString& peerId) {
  auto& model = ffi->ffiModel();
  const bool permitted = model.permission(QStringLiteral("privacy_mode"));
  const bool viewOnly = model.viewOnly();
  const bool off = privacyModeState.isEmpty();
  if (!permitted && off) return {};
  const std::weak_ptr<FFI> session = ffi;
  const Translator translate = toolbarTranslator(*ffi);

  const auto defaultMenu = [&](Switch switchMode, const QString& key) -> TToggleMenu {
    const bool enabled = !viewOnly && (permitted || !off);
    Handler handler;
    if (enabled) {
      handler = [session, switchMode, key, peerId](std::optional<bool> value) {
        auto f = session.lock();
        if (!value || !f) return;
        if (!checkDisplayAllowedForPrivacyMode(*f, peerId, key, *value)) return;
        switchMode(f);
      };
    }
    return {translate(QStringLiteral("Privacy mode")), !off, handler};
  };

  const auto impls = offeredImpls(*ffi);
  if (!impls) {
    return {defaultMenu([](const std::shared_ptr<FFI>& f) { bridge::runLogged(toggleDefault(f), "privacy mode"); },
                        kDefaultImpl)};
  }
  if (impls->empty()) return {};
  if (impls->size() == 1) {
    const QString key = impls->front().first;
    return {defaultMenu(
        [key, off](const std::shared_ptr<FFI>& f) { bridge::runLogged(toggleImpl(f, key, off), "privacy mode"); }, key)};
  }
  std::vector<TToggleMenu> v;
  for (const auto& [key, label] : *impls) {
    if (!permitted && key != privacyModeState) continue;
    const bool enabled = !viewOnly && (permitted || key == privacyModeState);
    Handler handler;
    if (enabled) {
      handler = [session, key, permitted, peerId](std::optional<bool> value) {
        auto f = session.lock();
        if (!value || !f) return;
        if (*value && !permitted) return;
        if (!checkDisplayAllowedForPrivacyMode(*f, peerId, key, *value)) return;
        setTogglePrivacyModeTime(f->context());
        bridge::runLogged(f->bridge().sessionTogglePrivacyMode(f->sessionId(), key, *value), "privacy mode");
      };
    }
    v.push_back({translate(label), key == privacyModeState, handler});
  }
  return v;
}

}  // namespace marovane::ui
