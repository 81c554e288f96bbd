#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class QObject;

// The snapshot tool's port-forward steps.

// A tunnel written as LOCAL:HOST:REMOTE (the host may hold colons itself).
struct TunnelSpec {
  QString local;
  QString host;
  QString remote;
};
std::optional<TunnelSpec> parseTunnelSpec(const QString& text);

// Waits (at most 10 s) until the first port-forward page has read its stored list, types the
// tunnel into its three fields, presses "Add" and waits (at most 10 s) until the fields clear,
// which they do once the tunnel listens. Calls `done` with 0, or 1 after printing an error.
void runAddTunnelStep(QObject* app, TunnelSpec tunnel, std::function<void(const QString& line)> print,
                      std::function<void(int exitCode)> done);
// Every row of each shown port-forward page's table as "tunnel: " and its cells joined by " | ".
QStringList tunnelRows(QObject* app);
