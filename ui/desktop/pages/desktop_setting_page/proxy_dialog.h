#pragma once

#include <qcoro/qcorotask.h>

#include <QString>
#include <memory>

namespace marovane::ui {

class OverlayDialogManager;
struct SettingsEnv;

// The part of a proxy address the core tests: everything after the first "://" (the scheme's:
// "socks5://h:1080" gives "h:1080"), or the whole address.
QString proxyAddressToTest(const QString& address);

// The proxy dialog: server (with its help tip), user name and a hidden password of at most the
// core's longest sealed text, from the stored proxy. OK tests the server without the proxy and
// keeps the dialog open with the core's reason, else stores the three trimmed texts (the address
// with its scheme); an empty address is stored without a test. A fixed "proxy-url" leaves the
// fields read-only and the dialog without OK.
QCoro::Task<void> changeSocks5Proxy(std::shared_ptr<SettingsEnv> env, OverlayDialogManager& dialogs);

}  // namespace marovane::ui
