#include "launch_terminal.h"

#include <QTimer>
#include <QWidget>
#include <memory>

#include "desktop/pages/terminal_page/terminal_page.h"
#include "main/ui_window.h"
#include "models/terminal_model/terminal_model.h"

using namespace marovane::ui;

namespace {

constexpr int kTickMs = 100;
constexpr int kTicks = 150;  // 15 s for the terminal to open

TerminalPage* firstOpenTerminal(QObject* app) {
  for (UiWindow* window : app->findChildren<UiWindow*>()) {
    if (window->widget() == nullptr || !window->widget()->isVisible()) continue;
    for (TerminalPage* page : window->widget()->findChildren<TerminalPage*>()) {
      if (page->isVisible() && page->terminalModel() && page->terminalModel()->isOpened()) return page;
    }
  }
  return nullptr;
}

}  // namespace

void whenTerminalOpened(QObject* app, std::function<void(QWidget*)> then) {
  auto ticks = std::make_shared<int>(0);
  auto* timer = new QTimer(app);
  timer->setInterval(kTickMs);
  QObject::connect(timer, &QTimer::timeout, app, [app, then = std::move(then), ticks, timer] {
    TerminalPage* page = firstOpenTerminal(app);
    if (page == nullptr && ++*ticks < kTicks) return;
    timer->stop();
    timer->deleteLater();
    then(page != nullptr ? page->window() : nullptr);
  });
  timer->start();
}

QStringList terminalRows(QObject* app) {
  QStringList rows;
  for (UiWindow* window : app->findChildren<UiWindow*>()) {
    if (window->widget() == nullptr || !window->widget()->isVisible()) continue;
    for (TerminalPage* page : window->widget()->findChildren<TerminalPage*>()) {
      if (!page->isVisible() || !page->terminalModel()) continue;
      const MarovaneTerminal& terminal = page->terminalModel()->terminal();
      for (int row = 0; row < terminal.viewHeight(); ++row) {
        const QString text = terminal.lineText(terminal.historyCount() + row);
        if (!text.trimmed().isEmpty()) rows << QStringLiteral("terminal: ") + text;
      }
    }
  }
  return rows;
}

QString unescapeTypedText(const QString& text) {
  QString result;
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text[i] != u'\\' || i + 1 == text.size()) {
      result += text[i];
      continue;
    }
    const QChar next = text[++i];
    switch (next.unicode()) {
      case u'r': result += u'\r'; break;
      case u'n': result += u'\n'; break;
      case u't': result += u'\t'; break;
      case u'e': result += QChar(char16_t(0x1b)); break;
      case u'\\': result += u'\\'; break;
      default:
        result += u'\\';
        result += next;
        break;
    }
  }
  return result;
}
