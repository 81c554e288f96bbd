#include "models/terminal_model/terminal_model.h"

#include <QTimer>
#include <algorithm>
#include <vector>

#include "utils/event_loop/clock_timeout.h"
#include "common/window_context/window_context.h"
#include "generated_bridge/bridge_result.h"
#include "generated_bridge/marovane_impl.h"
#include "base/guarded_call.h"
#include "log/log.h"
#include "models/input_modifier_utils/input_modifier_utils.h"
#include "models/platform_model/platform_ffi.h"
#include "models/session_model/ffi.h"
#include "models/terminal_mouse_handler/terminal_mouse_handler.h"
#include "utils/multi_window_manager/multi_window_plugin.h"
#include "window_methods/window_methods.h"

namespace marovane::ui {

namespace {

auto logger() { return vqx::log::get("App::terminal"); }

using namespace std::chrono_literals;

constexpr auto kOpenLimit = 5s;
constexpr auto kCloseLimit = 3s;
const QString kOpenTimeout = QStringLiteral("sessionOpenTerminal timed out after 5 seconds");
const QString kReconnectedWithOutput = QStringLiteral("Reconnected to existing terminal with pending output");
const QString kClipboardOption = QStringLiteral("allow-terminal-clipboard-write");

std::string text(const QString& value) { return value.toStdString(); }

const char* typeName(const nlohmann::ordered_json& value) { return value.type_name(); }

// An int member, or a text member holding a decimal integer; 0 (logged) otherwise.
int intFromEvent(const SessionEvent& event, const char* key, const char* logName) {
  auto it = event.find(key);
  if (it == event.end()) {
    logger()->debug("[TerminalModel] Event does not contain {}", logName);
    return 0;
  }
  if (it->is_number_integer()) return it->get<int>();
  if (it->is_string()) {
    const QString value = QString::fromStdString(it->get<std::string>());
    bool ok = false;
    const int parsed = value.toInt(&ok, 10);
    if (ok) return parsed;
    logger()->warn("[TerminalModel] Failed to parse {} as integer: {}. Expected a numeric string.", logName,
                   text(value));
    return 0;
  }
  logger()->warn("[TerminalModel] Unexpected {} type: {}, value: {}. Expected int or String.", logName,
                 typeName(*it), it->dump());
  return 0;
}

// The member in its ordinary text form: a text as it is, other values as JSON.
QString textForm(const nlohmann::ordered_json& value) {
  if (value.is_string()) return QString::fromStdString(value.get<std::string>());
  return QString::fromStdString(value.dump());
}

// The last `limit` code units of the text, not starting inside a surrogate pair.
QString tailAtCodePoint(const QString& text, int limit) {
  qsizetype start = text.size() - limit;
  if (start > 0 && text.at(start).isLowSurrogate()) ++start;
  return text.mid(std::max<qsizetype>(start, 0));
}

}  // namespace

TerminalModel::TerminalModel(const std::shared_ptr<FFI>& ffi, int terminalId)
    : context_(ffi->context()), ffi_(ffi), sessionId_(ffi->sessionId()), peerId_(ffi->id), terminalId_(terminalId) {
  MarovaneTerminal::ClipboardHooks hooks;
  hooks.permission = [this] { return clipboardPermission(); };
  hooks.onWriteRequest = [this](const QString& payload) {
    if (onClipboardWriteRequest) onClipboardWriteRequest(payload);
  };
  hooks.onWriteSucceeded = [this](const QString& payload) {
    if (onClipboardWriteSucceeded) onClipboardWriteSucceeded(payload);
  };
  terminal_ = std::make_unique<MarovaneTerminal>(std::move(hooks));
  terminal_->mouseHandler = std::make_shared<WheelButtonFixMouseHandler>();
  terminal_->clipboardWriter = [context = &context_](QString text) {
    return writeTerminalClipboard(std::move(text), terminalClipboard(*context));
  };
  terminalController_ = std::make_unique<TerminalController>();
  terminal_->onOutput = [this](const QString& input) {
    if (isSuppressingOutput_) return;
    handleInput(input);
  };
  terminal_->onResize = [this](int cols, int rows, int cellWidth, int cellHeight) {
    handleResize(cols, rows, cellWidth, cellHeight);
  };
  afterNextFrame = [this](std::function<void()> step) { QTimer::singleShot(0, this, std::move(step)); };
}

TerminalModel::~TerminalModel() = default;

TerminalClipboardWritePermission TerminalModel::clipboardPermission() const {
  bridge::MarovaneImpl& bridge = context_.platformFFI().ffiBind();
  const QString option = bridge::valueOrLog(bridge.mainGetLocalOption(kClipboardOption), QString());
  bool sessionAllows = true;
  if (auto ffi = ffi_.lock()) {
    const auto& permissions = ffi->ffiModel().permissions();
    auto it = permissions.find(QStringLiteral("clipboard"));
    sessionAllows = it == permissions.end() || it->second;
  }
  return terminalClipboardWritePermission(option, bool(onClipboardWriteRequest), sessionAllows);
}

QCoro::Task<void> TerminalModel::openTerminal(bool force) {
  if (isOpened_ && !force) co_return;
  const int rows = terminal_->viewHeight() < 1 ? MarovaneTerminal::kInitialRows : terminal_->viewHeight();
  const int cols = terminal_->viewWidth() < 1 ? MarovaneTerminal::kInitialColumns : terminal_->viewWidth();
  logger()->info("[TerminalModel] Opening terminal {}, sessionId: {}, size: {}x{}", terminalId_,
                 text(sessionId_.toString(QUuid::WithoutBraces)), cols, rows);
  std::weak_ptr<TerminalModel> weak = weak_from_this();
  bridge::MarovaneImpl& bridge = context_.platformFFI().ffiBind();
  try {
    // Made before the wait: temporaries inside a co_await's arguments trip the compiler.
    QCoro::Task<void> opening =
        withTimeout(context_.clock(), bridge.sessionOpenTerminal(sessionId_, terminalId_, std::uint32_t(rows), std::uint32_t(cols)),
                    kOpenLimit, text(kOpenTimeout));
    co_await std::move(opening);
    logger()->info("[TerminalModel] sessionOpenTerminal called successfully");
  } catch (const ClockTimeoutError& error) {
    logger()->warn("[TerminalModel] Error calling sessionOpenTerminal: {}", error.what());
    if (auto self = weak.lock(); self && !isDisposed_) writeToTerminal(QStringLiteral("Failed to open terminal: Connection timeout\r\n"));
  } catch (...) {
    logger()->warn("[TerminalModel] Error calling sessionOpenTerminal: {}", exceptionText(std::current_exception()));
  }
}

QCoro::Task<void> TerminalModel::closeTerminal() {
  if (!isOpened_) co_return;
  std::weak_ptr<TerminalModel> weak = weak_from_this();
  bridge::MarovaneImpl& bridge = context_.platformFFI().ffiBind();
  try {
    QCoro::Task<void> closing = withTimeout(context_.clock(), bridge.sessionCloseTerminal(sessionId_, terminalId_),
                                            kCloseLimit, "sessionCloseTerminal timed out after 3 seconds");
    co_await std::move(closing);
    logger()->info("[TerminalModel] sessionCloseTerminal called successfully");
  } catch (...) {
    logger()->warn("[TerminalModel] Error calling sessionCloseTerminal: {}", exceptionText(std::current_exception()));
  }
  auto self = weak.lock();
  if (!self) co_return;
  isOpened_ = false;
  if (!isDisposed_) Q_EMIT changed();
}

int TerminalModel::getTerminalIdFromEvt(const SessionEvent& event) { return intFromEvent(event, "terminal_id", "terminal_id"); }

int TerminalModel::getExitCodeFromEvt(const SessionEvent& event) { return intFromEvent(event, "exit_code", "exit_code"); }

bool TerminalModel::getSuccessFromEvt(const SessionEvent& event) {
  auto it = event.find("success");
  if (it == event.end()) {
    logger()->debug("[TerminalModel] Event does not contain success");
    return false;
  }
  if (it->is_boolean()) return it->get<bool>();
  if (it->is_string()) return QString::fromStdString(it->get<std::string>()).toLower() == QLatin1String("true");
  logger()->warn("[TerminalModel] Unexpected success type: {}, value: {}. Expected bool or String.", typeName(*it),
                 it->dump());
  return false;
}

void TerminalModel::handleTerminalResponse(const SessionEvent& event) {
  if (isDisposed_) return;
  auto type = event.find("type");
  const QString kind =
      type != event.end() && type->is_string() ? QString::fromStdString(type->get<std::string>()) : QString();
  const int id = getTerminalIdFromEvt(event);
  if (id != terminalId_) {
    logger()->debug("[TerminalModel] Ignoring event for terminal {} (not mine)", id);
    return;
  }
  if (kind == QLatin1String("opened")) {
    handleOpened(event);
  } else if (kind == QLatin1String("data")) {
    handleData(event);
  } else if (kind == QLatin1String("closed")) {
    handleClosed(event);
  } else if (kind == QLatin1String("error")) {
    handleError(event);
  }
}

void TerminalModel::handleOpened(const SessionEvent& event) {
  const bool success = getSuccessFromEvt(event);
  auto message = event.find("message");
  const QString messageText = message != event.end() ? textForm(*message) : QString();
  auto service = event.find("service_id");
  const QString serviceId = service != event.end() ? textForm(*service) : QStringLiteral("null");
  logger()->info("[TerminalModel] Terminal opened response: success={}, message={}, service_id={}", success,
                 text(messageText), text(serviceId));
  if (!success) {
    writeToTerminal(QStringLiteral("Failed to open terminal: ") + messageText + QStringLiteral("\r\n"));
    return;
  }
  isOpened_ = true;
  auto replay = event.find("replay_terminal_output");
  isReplayPending_ = (replay != event.end() && replay->is_boolean() && replay->get<bool>()) ||
                     messageText == kReconnectedWithOutput;
  if (!isViewReady_ && terminal_->viewWidth() > 0 && terminal_->viewHeight() > 0) scheduleMarkViewReady();
  [](std::weak_ptr<TerminalModel> weak) -> QCoro::Task<void> {
    auto model = weak.lock();
    if (!model) co_return;
    try {
      QCoro::Task<void> sending = model->processBufferedInput();
      model.reset();
      co_await std::move(sending);
    } catch (...) {
      logger()->warn("[TerminalModel] Error processing buffered input: {}", exceptionText(std::current_exception()));
    }
    if (auto self = weak.lock(); self && !self->isDisposed_) Q_EMIT self->changed();
  }(weak_from_this());
  requestRestore(event);
}

void TerminalModel::requestRestore(const SessionEvent& event) {
  std::vector<int> ids;
  auto kept = event.find("persistent_sessions");
  auto ffi = ffi_.lock();
  if (kept == event.end() || !kept->is_array() || !ffi) return;
  for (const auto& member : *kept) {
    if (!member.is_number_integer()) continue;
    const int id = member.get<int>();
    if (!ffi->terminalModels().contains(id)) ids.push_back(id);
  }
  const std::optional<int> windowId = context_.currentWindowId();
  if (!windowId || ids.empty()) return;
  TerminalRestore restore;
  restore.peerId = peerId_;
  restore.persistentSessions = ids;
  bridge::runLogged(window_methods::RestoreTerminalSessions::send(context_.multiWindowPlugin(), *windowId, *windowId,
                                                                  std::move(restore)),
                    "restore_terminal_sessions");
}

void TerminalModel::handleData(const SessionEvent& event) {
  auto data = event.find("data");
  if (data == event.end()) return;
  const bool suppress = isReplayPending_;
  isReplayPending_ = false;
  try {
    QByteArray bytes;
    if (data->is_string()) {
      const std::string& text = data->get_ref<const std::string&>();
      const QByteArray raw = QByteArray::fromRawData(text.data(), qsizetype(text.size()));
      auto decoded = QByteArray::fromBase64Encoding(raw, QByteArray::AbortOnBase64DecodingErrors);
      bytes = decoded ? std::move(decoded.decoded) : QByteArray(text.data(), qsizetype(text.size()));
    } else if (data->is_array()) {
      bytes.reserve(qsizetype(data->size()));
      for (const auto& value : *data) bytes.append(char(value.get<int>() & 0xff));
    } else {
      logger()->warn("[TerminalModel] Unknown data type: {}", typeName(*data));
      return;
    }
    // Valid UTF-8 for a laid-out view goes to the emulator as it is: decoding it to text first
    // would give the same bytes back.
    if (isViewReady_ && QByteArrayView(bytes).isValidUtf8()) {
      writeTerminalBytes(bytes, suppress);
      return;
    }
    writeToTerminal(QString::fromUtf8(bytes), suppress);
  } catch (const std::exception& error) {
    logger()->warn("[TerminalModel] Failed to process terminal data: {}", error.what());
  }
}

void TerminalModel::handleClosed(const SessionEvent& event) {
  const int exitCode = getExitCodeFromEvt(event);
  writeToTerminal(QStringLiteral("\r\nTerminal closed with exit code: %1\r\n").arg(exitCode));
  isOpened_ = false;
  Q_EMIT changed();
  if (onClosed) onClosed();
}

void TerminalModel::handleError(const SessionEvent& event) {
  auto message = event.find("message");
  const QString messageText =
      message != event.end() && message->is_string() ? textForm(*message) : QStringLiteral("Unknown error");
  writeToTerminal(QStringLiteral("\r\nTerminal error: ") + messageText + QStringLiteral("\r\n"));
}

void TerminalModel::writeToTerminal(const QString& text, bool suppressTerminalOutput) {
  if (isViewReady_) {
    writeTerminalChunk(text, suppressTerminalOutput);
    return;
  }
  if (text.size() >= kMaxPendingOutput) {
    pendingOutput_ = {tailAtCodePoint(text, kMaxPendingOutput)};
    pendingOutputFlags_ = {suppressTerminalOutput};
    pendingOutputLength_ = int(pendingOutput_.front().size());
    return;
  }
  pendingOutput_.append(text);
  pendingOutputFlags_.append(suppressTerminalOutput);
  pendingOutputLength_ += int(text.size());
  while (pendingOutputLength_ > kMaxPendingOutput && pendingOutput_.size() > 1) {
    pendingOutputLength_ -= int(pendingOutput_.front().size());
    pendingOutput_.removeFirst();
    pendingOutputFlags_.removeFirst();
  }
}

void TerminalModel::writeTerminalChunk(const QString& text, bool suppress) {
  const QByteArray bytes = text.toUtf8();
  writeTerminalBytes(bytes, suppress);
}

void TerminalModel::writeTerminalBytes(const QByteArray& bytes, bool suppress) {
  if (!suppress) {
    terminal_->writeUtf8(bytes.constData(), std::size_t(bytes.size()));
    return;
  }
  // Replies the emulator makes to replayed output (a cursor position asked long ago) must not
  // reach the remote program.
  const bool was = isSuppressingOutput_;
  isSuppressingOutput_ = true;
  try {
    terminal_->writeUtf8(bytes.constData(), std::size_t(bytes.size()));
  } catch (...) {
    isSuppressingOutput_ = was;
    throw;
  }
  isSuppressingOutput_ = was;
}

void TerminalModel::flushOutputBuffer() {
  if (pendingOutput_.isEmpty()) return;
  logger()->debug("[TerminalModel] Flushing {} buffered chars ({} chunks)", pendingOutputLength_, pendingOutput_.size());
  const QStringList chunks = std::exchange(pendingOutput_, {});
  const QList<bool> flags = std::exchange(pendingOutputFlags_, {});
  pendingOutputLength_ = 0;
  for (qsizetype i = 0; i < chunks.size(); ++i) writeTerminalChunk(chunks[i], flags[i]);
}

void TerminalModel::scheduleMarkViewReady() {
  if (isDisposed_ || isViewReady_ || isViewReadyScheduled_) return;
  isViewReadyScheduled_ = true;
  afterNextFrame([weak = weak_from_this()] {
    auto self = weak.lock();
    if (!self) return;
    self->isViewReadyScheduled_ = false;
    if (self->isDisposed_ || self->isViewReady_) return;
    if (self->terminal_->viewWidth() > 0 && self->terminal_->viewHeight() > 0) self->markViewReady();
  });
}

void TerminalModel::markViewReady() {
  if (isViewReady_) return;
  isViewReady_ = true;
  flushOutputBuffer();
}

void TerminalModel::handleInput(const QString& text) {
  if (isDisposed_) return;
  const bool ctrl = isCtrlModifierActive ? isCtrlModifierActive() : false;
  const bool alt = isAltModifierActive ? isAltModifierActive() : false;
  const bool applied = (ctrl || alt) && shouldApplyTerminalInputModifiers(text);
  const QString payload =
      prepareTerminalInputPayload(text, alt, terminal_->bracketedPasteMode(), ctrl, TerminalInputSource::keyboard);
  if (applied) {
    if (ctrl && onCtrlModifierUsed) onCtrlModifierUsed();
    if (alt && onAltModifierUsed) onAltModifierUsed();
  }
  bridge::runLogged(sendInputPayload(payload), "terminal input");
}

QCoro::Task<void> TerminalModel::sendInputPayload(QString data) {
  if (isDisposed_) co_return;
  if (!isOpened_) {
    logger()->debug("[TerminalModel] Terminal not opened yet, buffering input");
    pendingInput_.append(data);
    co_return;
  }
  // Typed while the backlog goes out: it waits behind it, so nothing overtakes earlier keys.
  if (sendingBacklog_) {
    pendingInput_.append(data);
    co_return;
  }
  try {
    co_await context_.platformFFI().ffiBind().sessionSendTerminalInput(sessionId_, terminalId_, data);
  } catch (...) {
    logger()->warn("[TerminalModel] Error sending terminal input: {}", exceptionText(std::current_exception()));
  }
}

QCoro::Task<void> TerminalModel::processBufferedInput() {
  // The bridge outlives every window's models; the model itself may go during a wait.
  bridge::MarovaneImpl* bridge = &context_.platformFFI().ffiBind();
  const bridge::SessionId sessionId = sessionId_;
  const int terminalId = terminalId_;
  std::weak_ptr<TerminalModel> weak = weak_from_this();
  sendingBacklog_ = true;
  while (true) {
    QString item;
    {
      auto self = weak.lock();
      if (!self) co_return;
      if (self->isDisposed_ || self->pendingInput_.isEmpty()) {
        self->sendingBacklog_ = false;
        co_return;
      }
      item = self->pendingInput_.takeFirst();
    }
    try {
      co_await bridge->sessionSendTerminalInput(sessionId, terminalId, item);
    } catch (...) {
      logger()->warn("[TerminalModel] Error sending buffered input: {}", exceptionText(std::current_exception()));
    }
  }
}

QCoro::Task<void> TerminalModel::pasteText(QString text) {
  QCoro::Task<void> sending = sendInputPayload(terminalPastePayload(text, terminal_->bracketedPasteMode()));
  co_await std::move(sending);
}

void TerminalModel::handleResize(int cols, int rows, int cellWidth, int cellHeight) {
  if (cols < 1 || rows < 1 || cellWidth < 1 || cellHeight < 1) {
    logger()->warn("[TerminalModel] Invalid terminal dimensions: {}x{} (pixel: {}x{})", cols, rows, cellWidth,
                   cellHeight);
    return;
  }
  logger()->debug("[TerminalModel] Terminal resized to {}x{} (pixel: {}x{})", cols, rows, cellWidth, cellHeight);
  if (onViewResized) onViewResized(cols, rows, cellWidth, cellHeight);
  if (!isViewReady_) scheduleMarkViewReady();
  if (!isOpened_) return;
  [](WindowContext* context, bridge::SessionId sessionId, int terminalId, int rows, int cols) -> QCoro::Task<void> {
    try {
      co_await context->platformFFI().ffiBind().sessionResizeTerminal(sessionId, terminalId, std::uint32_t(rows),
                                                                       std::uint32_t(cols));
    } catch (...) {
      logger()->warn("[TerminalModel] Error resizing terminal: {}", exceptionText(std::current_exception()));
    }
  }(&context_, sessionId_, terminalId_, rows, cols);
}

void TerminalModel::dispose() {
  if (isDisposed_) return;
  isDisposed_ = true;
  terminal_->onOutput = nullptr;
  terminal_->onResize = nullptr;
  isCtrlModifierActive = nullptr;
  onCtrlModifierUsed = nullptr;
  isAltModifierActive = nullptr;
  onAltModifierUsed = nullptr;
  onViewResized = nullptr;
  onClosed = nullptr;
  onClipboardWriteRequest = nullptr;
  onClipboardWriteSucceeded = nullptr;
  pendingInput_.clear();
  pendingOutput_.clear();
  pendingOutputFlags_.clear();
  pendingOutputLength_ = 0;
  isViewReadyScheduled_ = false;
  isReplayPending_ = false;
  disconnect();
}

}  // namespace marovane::ui
