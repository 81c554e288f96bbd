#include "models/terminal_clipboard_writer/terminal_clipboard_writer.h"

#include <QClipboard>
#include <QGuiApplication>

#include "common/window_context/window_context.h"
#include "log/log.h"

namespace marovane::ui {

namespace {

auto logger() { return vqx::log::get("App::terminal"); }

const QString kAllowed = QStringLiteral("Y");

class SystemClipboard final : public TerminalClipboard {
 public:
  bool setText(const QString& text) override {
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (clipboard == nullptr) return false;
    clipboard->setText(text);
    return true;
  }
  QString text() const override {
    QClipboard* clipboard = QGuiApplication::clipboard();
    return clipboard == nullptr ? QString() : clipboard->text();
  }
};

}  // namespace

QString toString(TerminalClipboardWritePermission permission) {
  switch (permission) {
    case TerminalClipboardWritePermission::allowed:
      return QStringLiteral("TerminalClipboardWritePermission.allowed");
    case TerminalClipboardWritePermission::unconfigured:
      return QStringLiteral("TerminalClipboardWritePermission.unconfigured");
    case TerminalClipboardWritePermission::denied:
      break;
  }
  return QStringLiteral("TerminalClipboardWritePermission.denied");
}

TerminalClipboardWritePermission terminalClipboardWritePermission(const QString& optionValue, bool hasRequestHandler,
                                                                  bool sessionClipboardAllowed) {
  if (!sessionClipboardAllowed) return TerminalClipboardWritePermission::denied;
  if (optionValue == kAllowed) return TerminalClipboardWritePermission::allowed;
  if (optionValue.isEmpty() && hasRequestHandler) return TerminalClipboardWritePermission::unconfigured;
  return TerminalClipboardWritePermission::denied;
}

bool canHandleTerminalClipboardWriteRequest(bool optionConfigurable, const QString& optionValue) {
  return optionConfigurable || optionValue == kAllowed;
}

TerminalClipboard& systemTerminalClipboard() {
  static SystemClipboard clipboard;
  return clipboard;
}

TerminalClipboard& terminalClipboard(WindowContext& context) {
  if (auto* own = context.services().find<TerminalClipboard>()) return *own;
  return systemTerminalClipboard();
}

QCoro::Task<bool> writeTerminalClipboardPlatform(QString text, TerminalClipboard& clipboard) {
  try {
    if (clipboard.setText(text)) co_return true;
    logger()->warn("[Terminal] Failed to write clipboard: the clipboard refused the text");
  } catch (const std::exception& error) {
    logger()->warn("[Terminal] Failed to write clipboard: {}", error.what());
  }
  co_return false;
}

QCoro::Task<bool> writeTerminalClipboard(QString text, TerminalClipboard& clipboard) {
  co_return co_await writeTerminalClipboardPlatform(std::move(text), clipboard);
}

QCoro::Task<bool> completeTerminalClipboardWrite(std::function<bool()> check, QString payload,
                                                 std::function<QCoro::Task<void>()> persist,
                                                 TerminalClipboard& clipboard) {
  if (!check()) co_return false;
  if (!co_await writeTerminalClipboardPlatform(std::move(payload), clipboard)) co_return false;
  if (persist) co_await persist();
  co_return true;
}

std::optional<TerminalClipboardNoticeRequest> TerminalClipboardNoticeCoordinator::recordBlocked(
    const std::function<bool(const TerminalClipboardSource&)>& canWrite, const QString& optionValue,
    const TerminalClipboardSource& source, const QString& payload) {
  if (!canWrite(source)) return std::nullopt;
  if (optionValue != kAllowed && !optionValue.isEmpty()) return std::nullopt;
  if (visible_ && busy_) return std::nullopt;
  const bool needsConsent = visible_ && current_ ? current_->needsConsent : optionValue.isEmpty();
  current_ = TerminalClipboardNoticeRequest{source, payload, needsConsent};
  if (!visible_) {
    visible_ = true;
    Q_EMIT changed();
    return current_;
  }
  Q_EMIT changed();
  return std::nullopt;
}

std::optional<TerminalClipboardNoticeRequest> TerminalClipboardNoticeCoordinator::claimCurrentAction() {
  if (!actionsEnabled()) return std::nullopt;
  busy_ = true;
  Q_EMIT changed();
  return current_;
}

void TerminalClipboardNoticeCoordinator::releaseAction() {
  if (!busy_) return;
  busy_ = false;
  Q_EMIT changed();
}

bool TerminalClipboardNoticeCoordinator::beginClose() {
  if (!visible_) return false;
  busy_ = true;
  Q_EMIT changed();
  return true;
}

std::optional<TerminalClipboardNoticeRequest> TerminalClipboardNoticeCoordinator::currentForSource(
    const TerminalClipboardSource& source) const {
  if (current_ && current_->source == source) return current_;
  return std::nullopt;
}

void TerminalClipboardNoticeCoordinator::clear() {
  current_.reset();
  visible_ = false;
  busy_ = false;
}

}  // namespace marovane::ui
