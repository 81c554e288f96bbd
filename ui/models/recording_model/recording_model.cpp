#include "models/recording_model/recording_model.h"

#include "common/url_links/monitor_session.h"
#include "generated_bridge/bridge_result.h"
#include "generated_bridge/marovane_impl.h"
#include "models/session_model/ffi.h"

namespace marovane::ui {

QCoro::Task<void> RecordingModel::toggle() {
  std::weak_ptr<FFI> weak = parent_;
  auto ffi = weak.lock();
  if (!ffi) co_return;
  bridge::MarovaneImpl& impl = ffi->bridge();
  const bridge::SessionId sessionId = ffi->sessionId();
  const PeerInfo& pi = ffi->ffiModel().pi();
  const PeerDisplays displays{pi.currentDisplay, static_cast<int>(pi.displays().size())};
  const bool start = !recording_;
  ffi.reset();
  if (start) {
    co_await bridge::awaitOrLog(sessionRefreshVideo(impl, sessionId, displays), "sessionRefreshVideo");
    if (weak.expired()) co_return;
  }
  co_await bridge::awaitOrLog(impl.sessionRecordScreen(sessionId, start), "session_record_screen");
}

void RecordingModel::updateStatus(bool recording) {
  recording_ = recording;
  Q_EMIT changed();
}

}  // namespace marovane::ui
