#include "desktop/screen/terminal_tab_page.h"

#include <algorithm>
#include <set>

#include "common/window_context/window_context.h"
#include "desktop/screen/placeholder_page.h"
#include "models/tab_controller/desktop_tab_controller.h"
#include "log/log.h"

namespace marovane::ui {

namespace {

namespace methods = window_methods;

auto logger() { return vqx::log::get("App::screen"); }

std::optional<int> intValue(const QJsonValue& value) {
  if (!value.isDouble()) return std::nullopt;
  const double number = value.toDouble();
  if (number != double(int(number))) return std::nullopt;
  return int(number);
}

}  // namespace

QString terminalTabKey(const QString& peerId, int terminalId) {
  return peerId + QLatin1Char('_') + QString::number(terminalId);
}

std::optional<TerminalTabKey> parseTerminalTabKey(const QString& key) {
  const qsizetype split = key.lastIndexOf(QLatin1Char('_'));
  if (split <= 0) {
    logger()->warn("[TerminalTabPage] Invalid tabKey format: {}", key.toStdString());
    return std::nullopt;
  }
  bool ok = false;
  const int terminalId = key.mid(split + 1).toInt(&ok);
  if (!ok) {
    logger()->warn("[TerminalTabPage] Invalid terminalId in tabKey: {}", key.toStdString());
    return std::nullopt;
  }
  return TerminalTabKey{key.left(split), terminalId};
}

TerminalTabPage::TerminalTabPage(WindowContext& context, QJsonObject windowArguments, SessionTabPageHooks hooks,
                                 QWidget* parent)
    : SessionTabPage(context, DesktopTabType::terminal, QStringLiteral("[Remote Terminal]"),
                     std::move(windowArguments), std::move(hooks), parent) {
  setObjectName(QStringLiteral("TerminalTabPage"));
  controller().onCloseWindow = [this] { closeWindowFromConnection(); };
  const QJsonObject& arguments = this->windowArguments();
  if (arguments.value(QStringLiteral("id")).isString()) {
    addTerminal(arguments, intValue(arguments.value(QStringLiteral("terminalId"))));
  }
  answer<methods::NewTerminal>([this](SessionRequest request) { return onNewTerminal(std::move(request)); });
  answer<methods::RestoreTerminalSessions>(
      [this](TerminalRestore request) {
        restoreSessions(request);
        return noReply();
      },
      [](const WindowMethodArgumentError& error) {
        const QString reason = error.jsonError().value_or(QStringLiteral("the arguments are not text"));
        logger()->error("Error parsing JSON arguments in _restoreSessions: {}", reason.toStdString());
      });
  answer<methods::ActiveSession>([this](QString peerId) { return onActiveSession(std::move(peerId)); },
                                 [](const WindowMethodArgumentError&) { return false; });
  answerRebuild();
}

void TerminalTabPage::addTerminal(const QJsonObject& sessionArguments, std::optional<int> terminalId) {
  const QString peerId = sessionArguments.value(QStringLiteral("id")).toString();
  const int id = terminalId.value_or(nextTerminalId_);
  if (!terminalId) ++nextTerminalId_;
  TabInfo tab;
  tab.key = terminalTabKey(peerId, id);
  if (controller().widget(tab.key) == nullptr) {
    tab.label = peerLabel(peerId) + QStringLiteral(" #") + QString::number(id);
    QJsonObject pageArguments = sessionArguments;
    pageArguments.insert(QStringLiteral("terminalId"), id);
    tab.page = new PlaceholderPage(PlaceholderKind::terminal, QStringLiteral("Terminal - ") + tab.label,
                                   pageArguments);
  }
  controller().add(std::move(tab));
}

QCoro::Task<void> TerminalTabPage::onNewTerminal(SessionRequest request) {
  co_await bringWindowToFront();
  addTerminal(request.toJsonObject(), request.terminalId);
}

QCoro::Task<bool> TerminalTabPage::onActiveSession(QString peerId) {
  const DesktopTabState& state = controller().state();
  if (state.selected < 0 || state.selected >= state.tabs.size()) co_return false;
  const QString& key = state.tabs[state.selected].key;
  const qsizetype split = key.lastIndexOf(QLatin1Char('_'));
  if (split <= 0 || key.left(split) != peerId) co_return false;
  co_await bringWindowToFront();
  co_return true;
}

void TerminalTabPage::restoreSessions(const TerminalRestore& request) {
  const std::set<int> ids(request.persistentSessions.begin(), request.persistentSessions.end());
  QString peerId = request.peerId.value_or(QString());
  const DesktopTabState& state = controller().state();
  if (peerId.isEmpty()) {
    if (state.tabs.isEmpty() || state.selected >= state.tabs.size()) {
      logger()->info("[TerminalTabPage] Skip restore: no selected tab");
      return;
    }
    const auto selected = parseTerminalTabKey(state.tabs[state.selected].key);
    if (!selected) return;
    peerId = selected->peerId;
  }
  std::set<int> known;
  for (const TabInfo& tab : state.tabs) {
    const auto key = parseTerminalTabKey(tab.key);
    if (key && key->peerId == peerId) known.insert(key->terminalId);
  }
  if (known.empty()) {
    logger()->info("[TerminalTabPage] Skip restore: no seed tab for peer {}", peerId.toStdString());
    return;
  }
  QJsonObject sessionArguments;
  sessionArguments.insert(QStringLiteral("id"), peerId);
  for (int id : ids) {
    if (!known.insert(id).second) continue;
    // A kept number is taken: later new terminals count on after it.
    nextTerminalId_ = std::max(nextTerminalId_, id + 1);
    addTerminal(sessionArguments, id);
  }
}

void TerminalTabPage::closeWindowFromConnection() {
  controller().clear();
  const std::optional<int> id = windowId();
  if (!id) throw MultiWindowError("the terminal window has no window id to close");
  // The window refuses to close; its close handling hides it and tells the main window.
  context_.multiWindowPlugin().controller(*id).close();
}

}  // namespace marovane::ui
