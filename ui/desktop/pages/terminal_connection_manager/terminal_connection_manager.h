#pragma once

#include <QString>
#include <map>
#include <memory>
#include <optional>

namespace marovane::ui {

class FFI;
class WindowContext;

// How a page asks for a peer's terminal session; only the first page's arguments start it.
struct TerminalConnectionArgs {
  QString peerId;
  std::optional<QString> password;
  std::optional<bool> isSharedPassword;
  std::optional<bool> forceRelay;
  std::optional<QString> connToken;
  QString loginMethod;
};

// The terminal sessions of one window: all tabs of a peer share one session, made for the first
// tab, counted per tab, and closed when the last one lets go. A session that ended by itself stays
// listed (closed) until the next request replaces it. Each window has its own, kept among the
// window's services.
class TerminalConnectionManager {
 public:
  explicit TerminalConnectionManager(WindowContext& context) : context_(context) {}
  // The window's manager, made on first use.
  static TerminalConnectionManager& of(WindowContext& context);

  std::shared_ptr<FFI> getConnection(const TerminalConnectionArgs& args);
  void releaseConnection(const QString& peerId);
  int getTerminalCount(const QString& peerId) const;
  // A session exists and is not closed.
  bool hasConnection(const QString& peerId) const;
  // The stored session, also a closed one.
  std::shared_ptr<FFI> getExistingConnection(const QString& peerId) const;

  // The registry tag of a peer's terminal session.
  static QString registryTag(const QString& peerId) { return QStringLiteral("terminal_") + peerId; }

 private:
  WindowContext& context_;
  std::map<QString, std::shared_ptr<FFI>> connections_;
  std::map<QString, int> refCounts_;
};

}  // namespace marovane::ui
