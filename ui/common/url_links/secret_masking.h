#pragma once

#include <QJsonValue>
#include <QString>
#include <QStringList>

namespace marovane::ui {

// Window-method arguments, links and launch arguments carry passwords and connection tokens.
// Log lines show them only through these, with every secret value replaced by "***".

// True for the keys and query keys that hold secrets ("password", "connToken", tokens), in any
// case.
bool isSecretKey(const QString& key);

// The link with the values of its secret query keys masked.
QString maskedLinkText(const QString& link);

// The value with every secret member masked, at any depth; a text that holds a JSON object or
// list, or a link, is masked inside.
QJsonValue maskedArguments(const QJsonValue& arguments);

// The masked value as a log line shows it: a text as it is, anything else as compact JSON.
QString describeArguments(const QJsonValue& arguments);

// Launch or command-line style arguments as a log line may show them: the value after
// "--password" (or another secret option) masked, and links and JSON texts (the window arguments
// of a sub-window, also when malformed) masked inside.
QStringList maskedCommandArgs(const QStringList& args);

}  // namespace marovane::ui
