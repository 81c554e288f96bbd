#include "launch_terminal.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTimer>
#include <memory>

#include "desktop/pages/terminal_page/terminal_mouse_interaction.h"
#include "desktop/pages/terminal_page/terminal_page.h"
#include "main/ui_window.h"
#include "models/terminal_model/terminal_model.h"

using namespace marovane::ui;

namespace {

constexpr int kTickMs = 100;
constexpr int kTicks = 150;  // 15 s for the terminal to open

struct ShownTerminal {
  UiWindow* window = nullptr;
  TerminalPage* page = nullptr;
};

ShownTerminal firstOpenTerminal(QObject* app) {
  for (UiWindow* window : app->findChildren<UiWindow*>()) {
    if (window->widget() == nullptr || !window->widget()->isVisible()) continue;
    for (TerminalPage* page : window->widget()->findChildren<TerminalPage*>()) {
      if (page->isVisible() && page->terminalModel() && page->terminalModel()->isOpened()) return {window, page};
    }
  }
  return {};
}

void sendKey(QWidget* target, int key, Qt::KeyboardModifiers modifiers, const QString& text) {
  QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
  QApplication::sendEvent(target, &press);
  QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
  QApplication::sendEvent(target, &release);
}

void typeText(QWidget* target, const QString& text) {
  for (QChar c : text) {
    switch (c.unicode()) {
      case u'\r': sendKey(target, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r")); break;
      case u'\n': sendKey(target, Qt::Key_J, Qt::ControlModifier, QString(QChar(char16_t(10)))); break;
      case u'\t': sendKey(target, Qt::Key_Tab, Qt::NoModifier, QStringLiteral("\t")); break;
      case 0x1b: sendKey(target, Qt::Key_Escape, Qt::NoModifier, QString(c)); break;
      default:
        // Qt's codes of ASCII keys are their upper-case characters.
        sendKey(target, c.unicode() < 0x80 ? c.toUpper().unicode() : 0, Qt::NoModifier, QString(c));
        break;
    }
  }
}

}  // namespace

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
      default: result += u'\\', result += next; break;
    }
  }
  return result;
}

void typeIntoFirstTerminal(QObject* app, const QString& text, std::function<void(int)> done) {
  auto ticks = std::make_shared<int>(0);
  auto* timer = new QTimer(app);
  timer->setInterval(kTickMs);
  QObject::connect(timer, &QTimer::timeout, app, [app, text, done, ticks, timer] {
    const ShownTerminal shown = firstOpenTerminal(app);
    if (shown.page == nullptr) {
      if (++*ticks < kTicks) return;
      timer->deleteLater();
      qWarning("no terminal opened");
      done(1);
      return;
    }
    timer->deleteLater();
    QWidget* target = shown.window->widget()->focusWidget();
    if (target == nullptr) target = shown.page->interaction()->view();
    typeText(target, text);
    done(0);
  });
  timer->start();
}

void printTerminalRows(QObject* app) {
  for (UiWindow* window : app->findChildren<UiWindow*>()) {
    if (window->widget() == nullptr || !window->widget()->isVisible()) continue;
    for (TerminalPage* page : window->widget()->findChildren<TerminalPage*>()) {
      if (!page->isVisible() || !page->terminalModel()) continue;
      const MarovaneTerminal& terminal = page->terminalModel()->terminal();
      for (int row = 0; row < terminal.viewHeight(); ++row) {
        const QString text = terminal.lineText(terminal.historyCount() + row);
        if (!text.trimmed().isEmpty()) qInfo("terminal: %s", qPrintable(text));
      }
    }
  }
}
