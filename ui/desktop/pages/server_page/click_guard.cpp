#include "desktop/pages/server_page/click_guard.h"

#include <limits>

#include "base/option_truth.h"
#include "consts/option_keys.h"
#include "generated_bridge/bridge_result.h"
#include "generated_bridge/marovane_impl.h"
#include "log/log.h"

namespace marovane::ui {

using bridge::awaitOrLog;
using bridge::valueOrLog;

bool allowRemoteCMModification(bridge::MarovaneImpl& bridge) {
  const QString key(optionKey(keys::kAllowRemoteCmModification));
  return option2bool(key, valueOrLog(bridge.mainGetLocalOption(key), QString()));
}

QCoro::Task<void> checkClickTime(bridge::MarovaneImpl& bridge, UiClock clock, int clientId,
                                 std::function<void()> action, std::function<bool()> stillThere) {
  const auto gone = [&stillThere] { return stillThere && !stillThere(); };
  if (allowRemoteCMModification(bridge)) {
    action();
    co_return;
  }
  const auto logger = [] { return vqx::log::get("App::server_page"); };
  const std::int64_t clickedAt = clock.nowMs();
  // The guard fails closed: when the core could not note or tell the remote side's last click,
  // this click may be that side's, and is dropped as one.
  QCoro::Task<bool> noted = awaitOrLog(bridge.cmCheckClickTime(clientId), "cm_check_click_time");
  const bool checked = co_await std::move(noted);
  if (gone()) co_return;
  if (!checked) {
    logger()->info("a click whose origin is unknown is ignored");
    co_return;
  }
  co_await clock.sleep(kRemoteClickWindow);
  if (gone()) co_return;
  // A time that could not be read counts as a remote click after this one.
  QCoro::Task<double> read =
      awaitOrLog(bridge.cmGetClickTime(), std::numeric_limits<double>::infinity(), "cm_get_click_time");
  const double remoteClickAt = co_await std::move(read);
  if (gone()) co_return;
  if (double(clickedAt) - remoteClickAt > double(kRemoteClickWindow.count())) {
    action();
  } else {
    logger()->info("a click that came from the remote side is ignored");
  }
}

}  // namespace marovane::ui
