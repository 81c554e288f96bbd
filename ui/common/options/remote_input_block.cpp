#include "common/options/remote_input_block.h"

#include <chrono>

#include "base/option_truth.h"
#include "consts/option_keys.h"
#include "generated_bridge/marovane_impl.h"

namespace marovane::ui {

namespace {
constexpr std::chrono::milliseconds kRecentMouseInput{120};
}

QCoro::Task<bool> canBeBlocked(bridge::MarovaneImpl& bridge) {
  QString byPermissions =
      co_await bridge.mainGetCommon(QStringLiteral("is-remote-modify-enabled-by-control-permissions"));
  if (byPermissions == QLatin1String("true")) co_return false;
  if (byPermissions == QLatin1String("false")) co_return true;

  const QString configKey = optionKey(keys::kAllowRemoteConfigModification);
  QString accessMode = co_await bridge.mainGetOption(optionKey(keys::kAccessMode));
  QString allowConfig = co_await bridge.mainGetOption(configKey);
  if (accessMode == QLatin1String("view")) co_return true;
  if (accessMode == QLatin1String("full")) co_return false;
  co_return !option2bool(configKey, allowConfig);
}

QCoro::Task<void> shouldBeBlocked(bridge::MarovaneImpl& bridge, UiClock clock, std::function<void(bool)> setBlocked,
                                  BlockCheck check, std::function<bool()> stillThere) {
  const auto gone = [&stillThere] { return stillThere && !stillThere(); };
  if (check) {
    const bool mayBlock = co_await check();
    if (gone()) co_return;
    if (!mayBlock) {
      setBlocked(false);
      co_return;
    }
  }
  const std::int64_t checkedAt = clock.nowMs();
  co_await bridge.mainCheckMouseTime();
  if (gone()) co_return;
  co_await clock.sleep(kRecentMouseInput);
  if (gone()) co_return;
  const double mouseTime = co_await bridge.mainGetMouseTime();
  if (gone()) co_return;
  // A mouse time that is not a number compares false, which unblocks.
  setBlocked(double(checkedAt) - mouseTime < double(kRecentMouseInput.count()));
}

}  // namespace marovane::ui
