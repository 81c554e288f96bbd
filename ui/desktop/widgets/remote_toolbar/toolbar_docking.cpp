#include "desktop/widgets/remote_toolbar/toolbar_docking.h"

#include <chrono>

#include "common/options/option_helpers.h"
#include "common/window_context/window_context.h"
#include "desktop/widgets/remote_toolbar/toolbar_geometry.h"
#include "generated_bridge/bridge_result.h"
#include "generated_bridge/marovane_impl.h"
#include "models/peer_info/peer_info.h"
#include "models/session_model/ffi.h"

namespace marovane::ui {

std::optional<ToolbarDockingOptions> ToolbarDockingCache::cached(const QString& sessionId) const {
  auto it = bySession_.find(sessionId);
  if (it == bySession_.end()) return std::nullopt;
  return it->second;
}

void ToolbarDockingCache::cache(ToolbarEdge edge, bool multiEdge, const QString& sessionId, double fraction) {
  bySession_[sessionId] = ToolbarDockingOptions{edge, fraction, multiEdge};
}

ToolbarDockingCache& toolbarDockingOptionsBySession(WindowContext& context) {
  if (auto* cache = context.services().find<ToolbarDockingCache>()) return *cache;
  return context.services().own(std::make_unique<ToolbarDockingCache>());
}

namespace {

bool multiEdgeSetting(bridge::MarovaneImpl& bridge) {
  return OptionHelpers(bridge).mainGetLocalBoolOptionSync(QString::fromLatin1(toolbar_keys::kMultiEdge));
}

std::optional<QString> localOption(bridge::MarovaneImpl& bridge, const char* key) {
  auto result = bridge.mainGetLocalOption(QString::fromLatin1(key));
  if (!result) return std::nullopt;
  return *result;
}

}  // namespace

ToolbarDocking::ToolbarDocking(WindowContext& context, std::shared_ptr<FFI> ffi, QObject* parent)
    : QObject(parent), context_(context), ffi_(ffi), sessionKey_(ffi->sessionId().toString()) {
  afterNextFrame = [clock = context.clock()](std::function<void()> step) {
    clock.later(std::chrono::milliseconds(0), std::move(step));
  };
}

ToolbarDocking::~ToolbarDocking() { dispose(); }

void ToolbarDocking::dispose() {
  disposed_ = true;
  ++generation_;
}

void ToolbarDocking::showFallbackPlacement() {
  if (loaded_ || disposed_) return;
  edge_ = ToolbarEdge::top;
  fraction_ = 0.5;
  loaded_ = true;
  Q_EMIT changed();
}

bool ToolbarDocking::applyCachedAtStart() {
  auto f = ffi_.lock();
  if (!f) return false;
  const auto cached = toolbarDockingOptionsBySession(context_).cached(sessionKey_);
  const bool multiEdge = multiEdgeSetting(f->bridge());
  const bool turnedOff = cached && cached->multiEdge && !multiEdge;
  if (cached && !turnedOff) {
    edge_ = cached->edge;
    fraction_ = cached->fraction;
    multiEdge_ = multiEdge;
    loaded_ = true;
    Q_EMIT changed();
  }
  return !cached || turnedOff;
}

QCoro::Task<void> ToolbarDocking::syncDockingOptions(bool force) {
  const std::uint64_t generation = ++generation_;
  if (dragging_) {
    deferDockingOptionsSync();
    co_return;
  }
  const std::uint64_t epoch = dragEpoch_;
  auto f = ffi_.lock();
  if (!f || disposed_) co_return;
  QPointer<ToolbarDocking> self(this);
  // The bridge is the window's; the session is not kept alive across the waits.
  auto& bridge = f->bridge();
  const auto sessionId = f->sessionId();
  const bool peerInfoArrived = f->ffiModel().pi().isSet();
  f.reset();
  const bool multiEdge = multiEdgeSetting(bridge);
  auto& cache = toolbarDockingOptionsBySession(context_);
  const auto cached = cache.cached(sessionKey_);
  if (!cached && !peerInfoArrived) co_return;
  const bool cachedMulti = cached ? cached->multiEdge : multiEdge_;
  if (!force && cached && cachedMulti == multiEdge) {
    pending_ = false;
    co_return;
  }
  auto gone = [&] { return !self || disposed_ || generation_ != generation; };
  std::optional<QString> frac = co_await bridge.sessionGetOption(sessionId, QString::fromLatin1(toolbar_keys::kFrac));
  if (gone()) co_return;
  const std::optional<QString> dragX =
      co_await bridge.sessionGetOption(sessionId, QString::fromLatin1(toolbar_keys::kDragX));
  if (gone()) co_return;
  ToolbarEdge edge = ToolbarEdge::top;
  bool writeBack = false;
  if (multiEdge) {
    if (force || cachedMulti || !cached) {
      const auto stored = co_await bridge.sessionGetOption(sessionId, QString::fromLatin1(toolbar_keys::kEdge));
      if (gone()) co_return;
      edge = toolbarEdgeFromName(stored.value_or(QString()));
    } else {
      edge = cached->edge;
      frac = fractionText(cached->fraction);
      writeBack = true;
    }
  }
  const QString raw = toolbarRawFraction(edge, dragX, multiEdge, frac);
  const auto [left, right] = usableDragBounds(parseFraction(localOption(bridge, toolbar_keys::kDragLeft)),
                                              parseFraction(localOption(bridge, toolbar_keys::kDragRight)));
  const auto [low, high] = fractionBoundsForEdge(edge, left, right);
  const double fraction = std::clamp(parseFraction(raw).value_or(0.5), low, high);
  if (gone()) co_return;
  if (dragging_ || dragEpoch_ != epoch) {
    deferDockingOptionsSync();
    co_return;
  }
  edge_ = edge;
  fraction_ = fraction;
  multiEdge_ = multiEdge;
  loaded_ = true;
  cache.cache(edge, multiEdge, sessionKey_, fraction);
  pending_ = false;
  Q_EMIT changed();
  if (!multiEdge || writeBack) {
    bridge::runLogged(bridge.sessionPeerOption(sessionId, QString::fromLatin1(toolbar_keys::kEdge), toolbarEdgeName(edge)),
                      "session_peer_option");
    bridge::runLogged(
        bridge.sessionPeerOption(sessionId, QString::fromLatin1(toolbar_keys::kFrac), fractionText(fraction)),
        "session_peer_option");
  }
}

void ToolbarDocking::deferDockingOptionsSync() {
  pending_ = true;
  if (!dragging_) syncDockingOptionsAfterDragIfNeeded();
}

void ToolbarDocking::syncDockingOptionsAfterDragIfNeeded() {
  if (!pending_ || disposed_ || !afterNextFrame) return;
  afterNextFrame([self = QPointer<ToolbarDocking>(this)] {
    if (self && !self->disposed_) bridge::runLogged(self->syncDockingOptions(false), "toolbar docking sync");
  });
}

void ToolbarDocking::setPlacement(ToolbarEdge edge, double fraction) {
  if (edge_ == edge && fraction_ == fraction) return;
  edge_ = edge;
  fraction_ = fraction;
  Q_EMIT changed();
}

void ToolbarDocking::setDragging(bool on) {
  if (dragging_ == on) return;
  dragging_ = on;
  Q_EMIT changed();
}

void ToolbarDocking::setPreview(std::optional<ToolbarEdge> edge, std::optional<double> fraction) {
  if (previewEdge_ == edge && previewFraction_ == fraction) return;
  previewEdge_ = edge;
  previewFraction_ = fraction;
  Q_EMIT previewChanged();
}

bool ToolbarDocking::setToolbarSize(QSizeF size) {
  if (toolbarSize_ == size) return false;
  toolbarSize_ = size;
  return true;
}

}  // namespace marovane::ui
