#include "models/marovane_terminal/marovane_terminal.h"

#include <QRegularExpression>
#include <QStringDecoder>
#include <QStringList>
#include <algorithm>
#include <cstring>
#include <vterm.h>

#include "log/log.h"
#include "models/input_modifier_utils/input_modifier_utils.h"

namespace marovane::ui {

namespace {

auto logger() { return vqx::log::get("App::terminal"); }

void appendCellText(QString& text, const TerminalCell& cell) {
  if (cell.width == 0) return;
  if (cell.chars[0] == 0) {
    text.append(QLatin1Char(' '));
    return;
  }
  for (char32_t c : cell.chars) {
    if (c == 0) break;
    text.append(QString::fromUcs4(&c, 1));
  }
}

VTermModifier vtermModifiers(TerminalModifiers modifiers) {
  int mods = VTERM_MOD_NONE;
  if (modifiers.shift) mods |= VTERM_MOD_SHIFT;
  if (modifiers.alt) mods |= VTERM_MOD_ALT;
  if (modifiers.ctrl) mods |= VTERM_MOD_CTRL;
  return static_cast<VTermModifier>(mods);
}

VTermKey vtermKey(TerminalKey key) {
  switch (key) {
    case TerminalKey::enter: return VTERM_KEY_ENTER;
    case TerminalKey::tab: return VTERM_KEY_TAB;
    case TerminalKey::backspace: return VTERM_KEY_BACKSPACE;
    case TerminalKey::escape: return VTERM_KEY_ESCAPE;
    case TerminalKey::up: return VTERM_KEY_UP;
    case TerminalKey::down: return VTERM_KEY_DOWN;
    case TerminalKey::left: return VTERM_KEY_LEFT;
    case TerminalKey::right: return VTERM_KEY_RIGHT;
    case TerminalKey::insert: return VTERM_KEY_INS;
    case TerminalKey::del: return VTERM_KEY_DEL;
    case TerminalKey::home: return VTERM_KEY_HOME;
    case TerminalKey::end: return VTERM_KEY_END;
    case TerminalKey::pageUp: return VTERM_KEY_PAGEUP;
    case TerminalKey::pageDown: return VTERM_KEY_PAGEDOWN;
    default: break;
  }
  const int function = static_cast<int>(key) - static_cast<int>(TerminalKey::f1) + 1;
  return static_cast<VTermKey>(VTERM_KEY_FUNCTION(function));
}

}  // namespace

TerminalCellAnchor::TerminalCellAnchor(std::shared_ptr<TerminalBufferTrack> buffer, CellOffset cell)
    : buffer_(buffer), x_(cell.x), line_(buffer ? buffer->droppedLines + cell.y : cell.y) {}

bool TerminalCellAnchor::attached() const {
  auto buffer = buffer_.lock();
  return buffer && line_ >= buffer->droppedLines;
}

CellOffset TerminalCellAnchor::offset() const {
  auto buffer = buffer_.lock();
  const std::int64_t dropped = buffer ? buffer->droppedLines : 0;
  return CellOffset{x_, static_cast<int>(std::max<std::int64_t>(0, line_ - dropped))};
}

MarovaneTerminal::MarovaneTerminal(ClipboardHooks hooks, int maxLines, QObject* parent)
    : QObject(parent), clipboardHooks_(std::move(hooks)), screen_(kInitialRows, kInitialColumns, maxLines) {
  vterm_ = vterm_new(rows_, cols_);
  vterm_set_utf8(vterm_, 1);
  state_ = vterm_obtain_state(vterm_);
  // The cells are ours: the library's state reports each change to our screen.
  screen_.onChanged = [this] { markChanged(); };
  screen_.attach(state_);
  vterm_output_set_callback(vterm_, &MarovaneTerminal::outputCallback, this);
  vterm_state_reset(state_, 1);
  clipboardWriter = [](QString text) { return writeTerminalClipboard(std::move(text), systemTerminalClipboard()); };
}

MarovaneTerminal::~MarovaneTerminal() {
  *alive_ = false;
  vterm_free(vterm_);
}

void MarovaneTerminal::write(const QString& text) {
  const QByteArray bytes = text.toUtf8();
  writeUtf8(bytes.constData(), std::size_t(bytes.size()));
}

void MarovaneTerminal::outputCallback(const char* bytes, std::size_t size, void* user) {
  static_cast<MarovaneTerminal*>(user)->pendingOutput_.append(bytes, qsizetype(size));
}

void MarovaneTerminal::writeUtf8(const char* bytes, std::size_t size) {
  ++writeDepth_;
  scanner_.feed(bytes, size, *this);
  --writeDepth_;
  // Replies to queries go out with the write that asked for them.
  emitOutput(nullptr, 0);
  flushChanged();
}

void MarovaneTerminal::passThrough(const char* bytes, std::size_t size) { vterm_input_write(vterm_, bytes, size); }

void MarovaneTerminal::eraseScrollback() { eraseScrollbackOnly(); }

void MarovaneTerminal::privateMode(int mode, bool on) {
  switch (mode) {
    case 9: mouseMode_ = on ? TerminalMouseMode::clickOnly : TerminalMouseMode::none; break;
    case 1000:
    case 1001: mouseMode_ = on ? TerminalMouseMode::upDownScroll : TerminalMouseMode::none; break;
    case 1002: mouseMode_ = on ? TerminalMouseMode::upDownScrollDrag : TerminalMouseMode::none; break;
    case 1003: mouseMode_ = on ? TerminalMouseMode::upDownScrollMove : TerminalMouseMode::none; break;
    case 1005: reportMode_ = on ? TerminalMouseReportMode::utf : TerminalMouseReportMode::normal; break;
    case 1006: reportMode_ = on ? TerminalMouseReportMode::sgr : TerminalMouseReportMode::normal; break;
    case 1015: reportMode_ = on ? TerminalMouseReportMode::urxvt : TerminalMouseReportMode::normal; break;
    case 2004: bracketedPaste_ = on; break;
    default: return;
  }
  markChanged();
}

void MarovaneTerminal::clipboardOsc(std::vector<std::string> arguments) {
  QStringList texts;
  for (std::string& argument : arguments) {
    texts.append(QString::fromUtf8(argument));
    std::string().swap(argument);
  }
  handlePrivateOsc(QStringLiteral("52"), texts);
}

void MarovaneTerminal::handlePrivateOsc(const QString& code, const QStringList& arguments) {
  if (code != QLatin1String("52")) return;
  static const QRegularExpression selectionPattern(QStringLiteral("^[cpqs0-7]*$"));
  if (arguments.size() != 2 || !selectionPattern.match(arguments.front()).hasMatch()) {
    logger()->warn("[MarovaneTerminal] Rejected malformed OSC 52 command");
    return;
  }
  const QString& selection = arguments.front();
  const QString& data = arguments.back();
  if (data == QLatin1String("?")) {
    logger()->warn("[MarovaneTerminal] Rejected OSC 52 clipboard query");
    return;
  }
  const TerminalClipboardWritePermission permission =
      clipboardHooks_.permission ? clipboardHooks_.permission() : TerminalClipboardWritePermission::denied;
  if (permission == TerminalClipboardWritePermission::denied) {
    logger()->warn("[MarovaneTerminal] Rejected unauthorized OSC 52 write");
    return;
  }
  if (!selection.isEmpty() && !selection.contains(QLatin1Char('c'))) {
    logger()->info("[MarovaneTerminal] Ignored unsupported OSC 52 selection");
    return;
  }
  if (!selection.isEmpty() && selection.count(QLatin1Char('c')) != selection.size()) {
    logger()->info("[MarovaneTerminal] Ignored unsupported OSC 52 selections");
  }
  std::optional<QString> payload = decodeClipboardPayload(data);
  if (!payload) return;
  if (permission == TerminalClipboardWritePermission::unconfigured) {
    logger()->info("[MarovaneTerminal] Blocked OSC 52 write pending consent");
    if (clipboardHooks_.onWriteRequest) clipboardHooks_.onWriteRequest(*payload);
    return;
  }
  writeClipboard(std::move(*payload));
}

std::optional<QString> MarovaneTerminal::decodeClipboardPayload(const QString& data) const {
  if (std::size_t(data.size()) > kMaxClipboardBase64) {
    logger()->warn("[MarovaneTerminal] Rejected oversized OSC 52 payload");
    return std::nullopt;
  }
  const QByteArray::FromBase64Result decoded =
      QByteArray::fromBase64Encoding(data.toLatin1(), QByteArray::Base64Encoding | QByteArray::AbortOnBase64DecodingErrors);
  if (!decoded) {
    logger()->warn("[MarovaneTerminal] Rejected malformed OSC 52 payload");
    return std::nullopt;
  }
  if (std::size_t(decoded.decoded.size()) > kMaxClipboardBytes) {
    logger()->warn("[MarovaneTerminal] Rejected oversized OSC 52 payload");
    return std::nullopt;
  }
  QStringDecoder utf8(QStringDecoder::Utf8, QStringConverter::Flag::ConvertInitialBom);
  QString text = utf8.decode(decoded.decoded);
  if (utf8.hasError()) {
    logger()->warn("[MarovaneTerminal] Rejected malformed OSC 52 payload");
    return std::nullopt;
  }
  return text;
}

QCoro::Task<void> MarovaneTerminal::writeClipboard(QString payload) {
  std::shared_ptr<bool> alive = alive_;
  bool written = false;
  if (clipboardWriter) written = co_await clipboardWriter(payload);
  if (!*alive) co_return;
  if (written) {
    if (clipboardHooks_.onWriteSucceeded) clipboardHooks_.onWriteSucceeded(payload);
    co_return;
  }
  logger()->warn("[MarovaneTerminal] OSC 52 clipboard write requires interaction");
  if (clipboardHooks_.onWriteRequest) clipboardHooks_.onWriteRequest(payload);
}

void MarovaneTerminal::emitOutput(const char* bytes, std::size_t size) {
  if (size > 0) pendingOutput_.append(bytes, qsizetype(size));
  if (pendingOutput_.isEmpty() || writeDepth_ > 0) return;
  const QString text = QString::fromUtf8(pendingOutput_);
  pendingOutput_.clear();
  if (onOutput) onOutput(text);
}

void MarovaneTerminal::resize(int cols, int rows, int cellWidth, int cellHeight) {
  if (onResize) onResize(cols, rows, cellWidth, cellHeight);
  if (cols < 1 || rows < 1 || (cols == cols_ && rows == rows_)) return;
  cols_ = cols;
  rows_ = rows;
  vterm_set_size(vterm_, rows, cols);
  markChanged();
  flushChanged();
}

void MarovaneTerminal::keyInput(TerminalKey key, TerminalModifiers modifiers) {
  vterm_keyboard_key(vterm_, vtermKey(key), vtermModifiers(modifiers));
  emitOutput(nullptr, 0);
}

void MarovaneTerminal::charInput(char32_t codePoint, TerminalModifiers modifiers) {
  vterm_keyboard_unichar(vterm_, codePoint, vtermModifiers(modifiers));
  emitOutput(nullptr, 0);
}

void MarovaneTerminal::textInput(const QString& text) {
  if (!text.isEmpty() && onOutput) onOutput(text);
}

void MarovaneTerminal::paste(const QString& text) {
  const QString payload = terminalPastePayload(text, bracketedPaste_);
  if (!payload.isEmpty() && onOutput) onOutput(payload);
}

bool MarovaneTerminal::mouseInput(TerminalMouseButton button, TerminalMouseButtonState state, CellOffset screenCell) {
  if (!mouseHandler) return false;
  const std::optional<QString> report = mouseHandler->call(*this, TerminalMouseEvent{button, state, screenCell});
  if (!report) return false;
  if (onOutput) onOutput(*report);
  return true;
}

QString MarovaneTerminal::lineText(int index) const {
  QString text;
  for (const TerminalCell& cell : line(index)) appendCellText(text, cell);
  while (text.endsWith(QLatin1Char(' '))) text.chop(1);
  return text;
}

QString MarovaneTerminal::textBetween(CellOffset from, CellOffset to) const {
  if (to < from) std::swap(from, to);
  QStringList lines;
  for (int y = std::max(0, from.y); y <= to.y && y < lineCount(); ++y) {
    const TerminalLine& cells = line(y);
    const int first = y == from.y ? from.x : 0;
    const int last = y == to.y ? to.x : cols_ - 1;
    QString text;
    for (int x = std::max(0, first); x <= last && x < int(cells.size()); ++x) appendCellText(text, cells[std::size_t(x)]);
    while (text.endsWith(QLatin1Char(' '))) text.chop(1);
    lines.append(text);
  }
  return lines.join(QLatin1Char('\n'));
}

CellOffset MarovaneTerminal::cursor() const {
  VTermPos position{};
  vterm_state_get_cursorpos(state_, &position);
  return CellOffset{position.col, historyCount() + position.row};
}

CellOffset MarovaneTerminal::screenCellOf(CellOffset bufferCell) const {
  return CellOffset{std::clamp(bufferCell.x, 0, std::max(0, cols_ - 1)),
                    std::clamp(bufferCell.y - historyCount(), 0, std::max(0, rows_ - 1))};
}

void MarovaneTerminal::eraseScrollbackOnly() { screen_.eraseHistory(); }

void MarovaneTerminal::flushChanged() {
  if (!dirty_ || writeDepth_ > 0) return;
  dirty_ = false;
  Q_EMIT changed();
}

}  // namespace marovane::ui
