#include "desktop/pages/terminal_connection_manager/terminal_connection_manager.h"

#include "common/shared_state/shared_state_groups.h"
#include "common/window_context/window_context.h"
#include "generated_bridge/bridge_result.h"
#include "log/log.h"
#include "models/session_model/ffi.h"

namespace marovane::ui {

namespace {

auto logger() { return vqx::log::get("App::terminal"); }

}  // namespace

TerminalConnectionManager& TerminalConnectionManager::of(WindowContext& context) {
  if (auto* manager = context.services().find<TerminalConnectionManager>()) return *manager;
  return context.services().own(std::make_unique<TerminalConnectionManager>(context));
}

std::shared_ptr<FFI> TerminalConnectionManager::getConnection(const TerminalConnectionArgs& args) {
  const QString& peerId = args.peerId;
  auto it = connections_.find(peerId);
  if (it == connections_.end() || it->second->closed) {
    logger()->info("[TerminalConnectionManager] Creating new terminal connection for peer {}", peerId.toStdString());
    std::shared_ptr<FFI> ffi = FFI::create(context_);
    FfiStartArgs start;
    start.id = peerId;
    start.password = args.password.value_or(QString());
    start.isSharedPassword = args.isSharedPassword.value_or(false);
    start.forceRelay = args.forceRelay.value_or(false);
    start.connToken = args.connToken;
    start.loginMethod = args.loginMethod;
    start.isTerminal = true;
    initSharedStates(context_.registry(), peerId);
    bridge::runLogged(ffi->start(std::move(start)), "terminal session start");
    connections_[peerId] = ffi;
    refCounts_[peerId] = 1;
    context_.registry().put(ffi, registryTag(peerId));
    logger()->info("[TerminalConnectionManager] New connection created. Total connections: {}", connections_.size());
    return ffi;
  }
  const int count = ++refCounts_[peerId];
  logger()->info("[TerminalConnectionManager] Reusing existing connection for peer {}. Reference count: {}",
                 peerId.toStdString(), count);
  return it->second;
}

void TerminalConnectionManager::releaseConnection(const QString& peerId) {
  auto countIt = refCounts_.find(peerId);
  const int count = countIt == refCounts_.end() ? 0 : countIt->second;
  logger()->info("[TerminalConnectionManager] Releasing connection for peer {}. Current ref count: {}",
                 peerId.toStdString(), count);
  if (count > 1) {
    countIt->second = count - 1;
    logger()->info("[TerminalConnectionManager] Connection still in use. New ref count: {}", count - 1);
    return;
  }
  auto it = connections_.find(peerId);
  if (it == connections_.end()) {
    refCounts_.erase(peerId);
    return;
  }
  logger()->info("[TerminalConnectionManager] Closing connection for peer {} (last reference)", peerId.toStdString());
  std::shared_ptr<FFI> ffi = std::move(it->second);
  connections_.erase(it);
  refCounts_.erase(peerId);
  if (context_.registry().find<FFI>(registryTag(peerId)) == ffi) context_.registry().remove<FFI>(registryTag(peerId));
  removeSharedStates(context_.registry(), peerId);
  // The close goes on without the page; the task keeps the session until the core was told.
  auto close = [](std::shared_ptr<FFI> session) -> QCoro::Task<void> { co_await session->close(); };
  context_.teardown().keepUntilDone(close(std::move(ffi)));
}

int TerminalConnectionManager::getTerminalCount(const QString& peerId) const {
  auto it = refCounts_.find(peerId);
  return it == refCounts_.end() ? 0 : it->second;
}

bool TerminalConnectionManager::hasConnection(const QString& peerId) const {
  auto it = connections_.find(peerId);
  return it != connections_.end() && !it->second->closed;
}

std::shared_ptr<FFI> TerminalConnectionManager::getExistingConnection(const QString& peerId) const {
  auto it = connections_.find(peerId);
  return it == connections_.end() ? nullptr : it->second;
}

}  // namespace marovane::ui
