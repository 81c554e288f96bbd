#include "common/widgets/address_book/web_console.h"

#include <QUrl>

#include "generated_bridge/bridge_result.h"
#include "generated_bridge/marovane_impl.h"
#include "log/log.h"
#include "models/ab_model/ab_kinds.h"
#include "models/ab_model/ab_model.h"
#include "models/user_model/user_model.h"

namespace marovane::ui {

namespace {

auto logger() { return vqx::log::get("App::web_console"); }

}  // namespace

bool webConsoleOffered(const AbModel& ab, const UserModel& user) {
  if (!user.isLogin() || ab.legacyMode.value()) return false;
  const BaseAb& current = ab.current();
  if (dynamic_cast<const DummyAb*>(&current) != nullptr) return false;
  if (const auto* book = dynamic_cast<const Ab*>(&current); book != nullptr && !book->personal()) {
    const int rule = book->sharedProfile().rule;
    return rule == share_rule::kReadWrite || rule == share_rule::kFullControl;
  }
  return true;
}

bool isWebConsoleAddress(const QString& address) {
  const QUrl url(address.trimmed(), QUrl::StrictMode);
  if (!url.isValid() || url.host().isEmpty()) return false;
  const QString scheme = url.scheme().toLower();
  return scheme == u"http" || scheme == u"https";
}

QCoro::Task<void> openWebConsole(bridge::MarovaneImpl& bridge, std::function<void(const QString& url)> openUrl) {
  const QString address = co_await bridge::awaitOrLog(bridge.mainGetApiServer(), QString(), "main_get_api_server");
  if (!isWebConsoleAddress(address)) {
    logger()->warn("the account server's address is no web address, so no browser is opened for it: {}",
                   address.toStdString());
    co_return;
  }
  if (openUrl) openUrl(address.trimmed());
}

}  // namespace marovane::ui
