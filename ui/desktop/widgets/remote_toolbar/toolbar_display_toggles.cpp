#include "desktop/widgets/remote_toolbar/toolbar_display_toggles.h"

#include "common/options/option_helpers.h"
#include "common/shared_state/peer_states.h"
#include "common/shared_state/state_if_present.h"
#include "common/window_context/window_context.h"
#include "common/window_env/screen_rects.h"
#include "desktop/widgets/remote_toolbar/toolbar_controls.h"
#include "desktop/widgets/remote_toolbar/toolbar_radio_support.h"
#include "desktop/widgets/remote_toolbar/toolbar_shortcuts.h"
#include "generated_bridge/bridge_result.h"
#include "generated_bridge/marovane_impl.h"
#include "models/quality_monitor_model/quality_monitor_model.h"
#include "models/session_model/ffi.h"

namespace marovane::ui {

namespace {

// The first peer version with file copy and paste, true colour and cursor following.
const QString kFeatureVersion = QStringLiteral("1.2.4");
using Handler = std::function<void(std::optional<bool>)>;

bool toggleValue(FFI& ffi, const QString& option) {
  return bridge::valueOrLog(ffi.bridge().sessionGetToggleOptionSync(ffi.sessionId(), option), false);
}

// Flips the option and, when given, runs `then` once the core has it.
Handler flip(std::weak_ptr<FFI> session, QString option, std::function<QCoro::Task<void>(std::shared_ptr<FFI>)> then = {}) {
  return [session, option, then](std::optional<bool> value) {
    if (!value) return;
    [](std::weak_ptr<FFI> weak, QString name, std::function<QCoro::Task<void>(std::shared_ptr<FFI>)> next) -> QCoro::Task<void> {
      auto f = weak.lock();
      if (!f) co_return;
      QCoro::Task<void> toggling = f->bridge().sessionToggleOption(f->sessionId(), name);
      f.reset();
      try {
        co_await std::move(toggling);
      } catch (...) {
        bridge::logBridgeFailure("session_toggle_option", std::current_exception());
        co_return;
      }
      if (!next) co_return;
      if (auto again = weak.lock()) co_await next(std::move(again));
    }(session, option, then);
  };
}

bool peerAtLeast(FFI& ffi, const QString& version) {
  return OptionHelpers(ffi.bridge()).versionCmp(ffi.ffiModel().pi().version, version) >= 0;
}

template <class State>
typename State::Observable* peerState(FFI& ffi, const QString& peerId) {
  return findIfPresent<State>(ffi.context().registry(), peerId);
}

void setShowRemoteCursor(FFI& ffi, const QString& peerId) {
  setIfPresent<ShowRemoteCursorState>(ffi.context().registry(), peerId,
                                      toggleValue(ffi, QStringLiteral("show-remote-cursor")));
}

}  // namespace

QStringList toolbarDisplayToggleActionIds() {
  return {QStringLiteral("toggle_quality_monitor"),       QStringLiteral("toggle_mute"),
          QStringLiteral("toggle_enable_file_copy_paste"), QStringLiteral("toggle_disable_clipboard"),
          QStringLiteral("toggle_lock_after_session_end"), QStringLiteral("toggle_true_color")};
}

QStringList toolbarCursorActionIds() {
  return {QStringLiteral("toggle_show_remote_cursor"), QStringLiteral("toggle_follow_remote_cursor"),
          QStringLiteral("toggle_follow_remote_window"), QStringLiteral("toggle_zoom_cursor")};
}

QCoro::Task<std::vector<TToggleMenu>> toolbarDisplayToggle(QString peerId, std::shared_ptr<FFI> ffi) {
  const std::weak_ptr<FFI> session = ffi;
  const Translator translate = toolbarTranslator(*ffi);
  auto& model = ffi->ffiModel();
  const auto& pi = model.pi();
  const bool desktop = ffi->connType == ConnType::defaultConn;
  const bool viewOnly = model.viewOnly();
  const bool keyboard = model.keyboard();
  OptionHelpers options(ffi->bridge());
  const QStringList ids = toolbarDisplayToggleActionIds();
  std::vector<TToggleMenu> v;

  v.push_back({translate(QStringLiteral("Show quality monitor")), toggleValue(*ffi, QStringLiteral("show-quality-monitor")),
               flip(session, QStringLiteral("show-quality-monitor"),
                    [](std::shared_ptr<FFI> f) -> QCoro::Task<void> {
                      co_await f->qualityMonitorModel().checkShowQualityMonitor(f->sessionId());
                    }),
               ids[0]});
  if (!options.orlenaAudioDisabled() && desktop && model.permission(QStringLiteral("audio"))) {
    const QString option = QStringLiteral("disable-audio");
    v.push_back({translate(QStringLiteral("Mute")), toggleValue(*ffi, option), flip(session, option), ids[1]});
  }
  const bool fileClipboard = peerAtLeast(*ffi, kFeatureVersion) &&
                             bridge::valueOrLog(ffi->bridge().mainHasFileClipboard(), false) &&
                             pi.platformAdditions.contains("has_file_clipboard");
  if (desktop && keyboard && model.permission(QStringLiteral("file")) && fileClipboard) {
    const QString option = QStringLiteral("enable-file-copy-paste");
    v.push_back({translate(QStringLiteral("Enable file copy and paste")), toggleValue(*ffi, option),
                 viewOnly ? Handler() : flip(session, option), ids[2]});
  }
  if (desktop && keyboard && model.permission(QStringLiteral("clipboard"))) {
    const QString option = QStringLiteral("disable-clipboard");
    v.push_back({translate(QStringLiteral("Disable clipboard")), viewOnly || toggleValue(*ffi, option),
                 viewOnly ? Handler() : flip(session, option), ids[3]});
  }
  if (desktop && keyboard && pi.platform != QStringLiteral("Android")) {
    const QString option = QStringLiteral("lock-after-session-end");
    v.push_back({translate(QStringLiteral("Lock after session end")), toggleValue(*ffi, option),
                 viewOnly ? Handler() : flip(session, option), ids[4]});
  }

  const QString privacy = [&] {
    auto* state = peerState<PrivacyModeState>(*ffi, peerId);
    return state ? state->value() : QString();
  }();
  const bool individualWindows =
      pi.isSupportMultiUiSession && (privacy.isEmpty() || allowDisplaySwitchInPrivacyMode(*ffi, privacy)) &&
      pi.displaysCount() > 1 &&
      bridge::valueOrLog(ffi->bridge().mainGetUserDefaultOption(QStringLiteral("show_monitors_toolbar")), QString()) ==
          QStringLiteral("Y");
  if (individualWindows) {
    const bool on = bridge::valueOrLog(ffi->bridge().sessionGetDisplaysAsIndividualWindows(ffi->sessionId()),
                                       std::optional<QString>()) == QStringLiteral("Y");
    v.push_back({translate(QStringLiteral("Show displays as individual windows")), on,
                 [session](std::optional<bool> value) {
                   auto f = session.lock();
                   if (!value || !f) return;
                   bridge::runLogged(f->bridge().sessionSetDisplaysAsIndividualWindows(
                                         f->sessionId(), *value ? QStringLiteral("Y") : QStringLiteral("N")),
                                     "session_set_displays_as_individual_windows");
                 }});
  }
  if (pi.isSupportMultiUiSession) {
    QCoro::Task<std::vector<QRectF>> screens = getScreenRectList(ffi->context());
    const std::size_t count = (co_await std::move(screens)).size();
    if (ffi->closed) co_return {};
    if (count > 1) {
      const bool on = bridge::valueOrLog(ffi->bridge().sessionGetUseAllMyDisplaysForTheRemoteSession(ffi->sessionId()),
                                         std::optional<QString>()) == QStringLiteral("Y");
      v.push_back({translate(QStringLiteral("Use all my displays for the remote session")), on,
                   [session](std::optional<bool> value) {
                     auto f = session.lock();
                     if (!value || !f) return;
                     bridge::runLogged(f->bridge().sessionSetUseAllMyDisplaysForTheRemoteSession(
                                           f->sessionId(), *value ? QStringLiteral("Y") : QStringLiteral("N")),
                                       "session_set_use_all_my_displays_for_the_remote_session");
                   }});
    }
  }
  const auto& format = ffi->qualityMonitorModel().data().codecFormat;
  if (peerAtLeast(*ffi, kFeatureVersion) && format &&
      (*format == QStringLiteral("AV1") || *format == QStringLiteral("VP9"))) {
    v.push_back({translate(QStringLiteral("True color (4:4:4)")), toggleValue(*ffi, QStringLiteral("i444")),
                 flip(session, QStringLiteral("i444"),
                      [](std::shared_ptr<FFI> f) -> QCoro::Task<void> {
                        co_await f->bridge().sessionChangePreferCodec(f->sessionId());
                      }),
                 ids[5]});
  }
  registerToggleMenuShortcuts(*ffi, v, ids);
  co_return v;
}

QCoro::Task<std::vector<TToggleMenu>> toolbarCursor(QString peerId, std::shared_ptr<FFI> ffi) {
  const std::weak_ptr<FFI> session = ffi;
  const Translator translate = toolbarTranslator(*ffi);
  auto& model = ffi->ffiModel();
  const auto& pi = model.pi();
  auto& registry = ffi->context().registry();
  const QStringList ids = toolbarCursorActionIds();
  const bool multiUi = bridge::valueOrLog(ffi->bridge().sessionIsMultiUiSession(ffi->sessionId()), false);
  const bool android = pi.platform == QStringLiteral("Android");
  const bool r = !android && !ffi->canvasModel().cursorEmbedded() && !pi.isWayland();
  std::vector<TToggleMenu> v;

  if (r) {
    if (pi.currentDisplay == -1 || multiUi) setIfPresent<ShowRemoteCursorLockState>(registry, peerId, false);
    auto* shown = findIfPresent<ShowRemoteCursorState>(registry, peerId);
    auto* lock = findIfPresent<ShowRemoteCursorLockState>(registry, peerId);
    const bool locked = lock && lock->value();
    v.push_back({translate(QStringLiteral("Show remote cursor")), shown && shown->value(),
                 model.viewOnly() || locked
                     ? std::function<void(std::optional<bool>)>()
                     : flip(session, QStringLiteral("show-remote-cursor"),
                            [peerId](std::shared_ptr<FFI> f) -> QCoro::Task<void> {
                              setShowRemoteCursor(*f, peerId);
                              co_return;
                            }),
                 ids[0]});
  }
  const bool following = r && peerAtLeast(*ffi, kFeatureVersion) && pi.displaysCount() > 1 && pi.currentDisplay != -1 &&
                         !multiUi;
  if (following) {
    const bool follow = toggleValue(*ffi, QStringLiteral("follow-remote-cursor"));
    const bool showAtBuild = toggleValue(*ffi, QStringLiteral("show-remote-cursor"));
    setIfPresent<ShowRemoteCursorLockState>(registry, peerId, follow);
    if (follow && !showAtBuild) {
      QCoro::Task<void> showing = ffi->bridge().sessionToggleOption(ffi->sessionId(), QStringLiteral("show-remote-cursor"));
      co_await std::move(showing);
      if (ffi->closed) co_return {};
      setShowRemoteCursor(*ffi, peerId);
    }
    v.push_back({translate(QStringLiteral("Follow remote cursor")), follow,
                 flip(session, QStringLiteral("follow-remote-cursor"),
                      [peerId, showAtBuild](std::shared_ptr<FFI> f) -> QCoro::Task<void> {
                        setIfPresent<ShowRemoteCursorLockState>(f->context().registry(), peerId,
                                                                toggleValue(*f, QStringLiteral("follow-remote-cursor")));
                        if (showAtBuild) co_return;
                        const std::weak_ptr<FFI> weak = f;
                        QCoro::Task<void> showing =
                            f->bridge().sessionToggleOption(f->sessionId(), QStringLiteral("show-remote-cursor"));
                        f.reset();
                        co_await std::move(showing);
                        if (auto again = weak.lock()) setShowRemoteCursor(*again, peerId);
                      }),
                 ids[1]});
    const QString window = QStringLiteral("follow-remote-window");
    v.push_back({translate(QStringLiteral("Follow remote window focus")), toggleValue(*ffi, window), flip(session, window),
                 ids[2]});
  }
  if (!android) {
    QCoro::Task<std::optional<QString>> reading = ffi->bridge().sessionGetViewStyle(ffi->sessionId());
    const QString style = textOrEmpty(co_await std::move(reading));
    if (ffi->closed) co_return {};
    if (style != QStringLiteral("original")) {
      auto* zoom = findIfPresent<PeerBoolOption>(registry, peerId);
      v.push_back({translate(QStringLiteral("Zoom cursor")), zoom && zoom->value(),
                   flip(session, QStringLiteral("zoom-cursor"),
                        [peerId](std::shared_ptr<FFI> f) -> QCoro::Task<void> {
                          setIfPresent<PeerBoolOption>(f->context().registry(), peerId,
                                                       toggleValue(*f, QStringLiteral("zoom-cursor")));
                          co_return;
                        }),
                   ids[3]});
    }
  }
  registerToggleMenuShortcuts(*ffi, v, ids);
  co_return v;
}

}  // namespace marovane::ui
