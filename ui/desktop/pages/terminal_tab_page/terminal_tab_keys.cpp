#include "desktop/pages/terminal_tab_page/terminal_tab_keys.h"

#include <Qt>

#include "log/log.h"

namespace marovane::ui {

namespace {

auto logger() { return vqx::log::get("App::terminal"); }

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
  const int terminalId = key.mid(split + 1).toInt(&ok, 10);
  if (!ok) {
    logger()->warn("[TerminalTabPage] Invalid terminalId in tabKey: {}", key.toStdString());
    return std::nullopt;
  }
  return TerminalTabKey{key.left(split), terminalId};
}

std::optional<QString> terminalTabPeer(const QString& key) {
  const qsizetype split = key.lastIndexOf(QLatin1Char('_'));
  if (split <= 0) return std::nullopt;
  return key.left(split);
}

TerminalWindowKey terminalWindowKey(int qtKey, bool command, bool option, bool shift, int tabCount, int selected) {
  using Action = TerminalWindowKeyAction;
  if (command && !shift && qtKey == Qt::Key_T) return {Action::newTerminal, 0, true};
  if (command && !shift && qtKey == Qt::Key_W && tabCount > 1) return {Action::closeSelectedTab, 0, true};
  if (option && qtKey == Qt::Key_Left) return {selected > 0 ? Action::previousTab : Action::none, 0, true};
  if (option && qtKey == Qt::Key_Right) return {selected < tabCount - 1 ? Action::nextTab : Action::none, 0, true};
  if (command && qtKey >= Qt::Key_1 && qtKey <= Qt::Key_9) {
    const int digit = qtKey - Qt::Key_0;
    if (digit <= tabCount) return {Action::selectTab, digit - 1, true};
  }
  return {};
}

}  // namespace marovane::ui
