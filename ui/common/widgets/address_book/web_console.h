#pragma once

#include <QString>
#include <functional>
#include <qcoro/qcorotask.h>

namespace marovane::bridge {
class MarovaneImpl;
}

namespace marovane::ui {

class AbModel;
class UserModel;

// Whether the account server's web console may be offered for the current address book: a
// user is logged in, the server has per-book address books, a real book is current, and a shared
// book is one the user may change (read/write or full control).
bool webConsoleOffered(const AbModel& ab, const UserModel& user);

// The address a browser is given for the console: only an http or https address, since any
// other scheme would hand the system a file, a program or a handler of its own to open.
bool isWebConsoleAddress(const QString& address);

// Asks the core for the account server's address and opens it in the browser when it is a web
// address; any other address is logged and left alone.
QCoro::Task<void> openWebConsole(bridge::MarovaneImpl& bridge, std::function<void(const QString& url)> openUrl);

}  // namespace marovane::ui
