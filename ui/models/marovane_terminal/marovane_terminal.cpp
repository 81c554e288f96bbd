#include "models/marovane_terminal/marovane_terminal.h"

#include <QRegularExpression>
#include <QStringDecoder>
#include <QStringList>
#include <algorithm>
#include <vterm.h>

#include "log/log.h"
#include "models/input_modifier_utils/input_modifier_utils.h"

namespace marovane::ui {

namespace {

auto logger() { return vqx::log::get("App::terminal"); }

// The second cell of a wide character, as the library marks it.
constexpr std::uint32_t kWideContinuation = 0xffffffffU;

TerminalColor colorOf(const VTermColor& color, bool background) {
  TerminalColor result;
  if (background ? VTERM_COLOR_IS_DEFAULT_BG(&color) : VTERM_COLOR_IS_DEFAULT_FG(&color)) return result;
  if (VTERM_COLOR_IS_INDEXED(&color)) {
    result.kind = TerminalColor::Kind::indexed;
    result.index = color.indexed.idx;
  } else {
    result.kind = TerminalColor::Kind::rgb;
    result.red = color.rgb.red;
    result.green = color.rgb.green;
    result.blue = color.rgb.blue;
  }
  return result;
}

VTermColor vtermColorOf(const TerminalColor& color, const VTermColor& defaultColor) {
  VTermColor result = defaultColor;
  switch (color.kind) {
    case TerminalColor::Kind::defaultColor:
      break;
    case TerminalColor::Kind::indexed:
      vterm_color_indexed(&result, color.index);
      break;
    case TerminalColor::Kind::rgb:
      vterm_color_rgb(&result, color.red, color.green, color.blue);
      break;
  }
  return result;
}

TerminalCell cellOf(const VTermScreenCell& cell) {
  TerminalCell result;
  if (cell.chars[0] == kWideContinuation) {
    result.width = 0;
  } else {
    for (std::size_t i = 0; i < result.chars.size() && cell.chars[i] != 0; ++i) result.chars[i] = cell.chars[i];
    result.width = static_cast<std::uint8_t>(std::max(1, int(cell.width)));
  }
  result.bold = cell.attrs.bold != 0;
  result.italic = cell.attrs.italic != 0;
  result.underline = cell.attrs.underline != 0;
  result.reverse = cell.attrs.reverse != 0;
  result.strike = cell.attrs.strike != 0;
  result.foreground = colorOf(cell.fg, false);
  result.background = colorOf(cell.bg, true);
  return result;
}

bool isBlank(const TerminalCell& cell) {
  return cell.width == 1 && (cell.chars[0] == 0 || cell.chars[0] == U' ') &&
         cell.background.kind == TerminalColor::Kind::defaultColor && !cell.reverse && !cell.underline;
}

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

// The library's screen callbacks, with the terminal as their user data.
struct TerminalCallbacks {
  static MarovaneTerminal& of(void* user) { return *static_cast<MarovaneTerminal*>(user); }
  static int damage(VTermRect, void* user) {
    of(user).markChanged();
    return 1;
  }
  static int moverect(VTermRect, VTermRect, void* user) {
    of(user).markChanged();
    return 1;
  }
  static int movecursor(VTermPos, VTermPos, int, void* user) {
    of(user).markChanged();
    return 1;
  }
  static int settermprop(VTermProp prop, VTermValue* value, void* user) {
    MarovaneTerminal& terminal = of(user);
    switch (prop) {
      case VTERM_PROP_ALTSCREEN:
        if (value->boolean != 0 && !terminal.altScreen_) {
          // A new alternate screen each time: anchors into the old one come loose.
          terminal.altBuffer_ = std::make_shared<TerminalBufferTrack>();
        }
        terminal.altScreen_ = value->boolean != 0;
        break;
      case VTERM_PROP_CURSORVISIBLE:
        terminal.cursorVisible_ = value->boolean != 0;
        break;
      case VTERM_PROP_TITLE:
        terminal.title_ = value->string != nullptr ? QString::fromUtf8(value->string) : QString();
        break;
      default:
        break;
    }
    terminal.markChanged();
    return 1;
  }
  static int bell(void*) { return 1; }
  static int resize(int, int, void* user) {
    of(user).markChanged();
    return 1;
  }
  static int pushLine(int cols, const VTermScreenCell* cells, void* user) {
    MarovaneTerminal& terminal = of(user);
    if (terminal.altScreen_) return 0;
    TerminalLine line;
    line.reserve(std::size_t(cols));
    for (int i = 0; i < cols; ++i) line.push_back(cellOf(cells[i]));
    while (!line.empty() && isBlank(line.back())) line.pop_back();
    terminal.pushHistory(std::move(line));
    return 1;
  }
  static int popLine(int cols, VTermScreenCell* cells, void* user) {
    MarovaneTerminal& terminal = of(user);
    if (terminal.history_.empty()) return 0;
    TerminalLine line = std::move(terminal.history_.back());
    terminal.history_.pop_back();
    VTermColor defaultForeground;
    VTermColor defaultBackground;
    vterm_state_get_default_colors(terminal.state_, &defaultForeground, &defaultBackground);
    for (int i = 0; i < cols; ++i) {
      VTermScreenCell& cell = cells[i];
      cell = VTermScreenCell{};
      cell.width = 1;
      cell.fg = defaultForeground;
      cell.bg = defaultBackground;
      if (std::size_t(i) >= line.size()) continue;
      const TerminalCell& kept = line[std::size_t(i)];
      if (kept.width == 0) {
        cell.chars[0] = kWideContinuation;
      } else {
        for (std::size_t c = 0; c < kept.chars.size(); ++c) cell.chars[c] = kept.chars[c];
        cell.width = static_cast<char>(kept.width);
      }
      cell.attrs.bold = kept.bold ? 1 : 0;
      cell.attrs.italic = kept.italic ? 1 : 0;
      cell.attrs.underline = kept.underline ? 1 : 0;
      cell.attrs.reverse = kept.reverse ? 1 : 0;
      cell.attrs.strike = kept.strike ? 1 : 0;
      cell.fg = vtermColorOf(kept.foreground, defaultForeground);
      cell.bg = vtermColorOf(kept.background, defaultBackground);
    }
    terminal.markChanged();
    return 1;
  }
  static void output(const char* bytes, std::size_t size, void* user) { of(user).pendingOutput_.append(bytes, qsizetype(size)); }
};

namespace {

const VTermScreenCallbacks kScreenCallbacks{
    &TerminalCallbacks::damage,      &TerminalCallbacks::moverect, &TerminalCallbacks::movecursor,
    &TerminalCallbacks::settermprop, &TerminalCallbacks::bell,     &TerminalCallbacks::resize,
    &TerminalCallbacks::pushLine,    &TerminalCallbacks::popLine,
};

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
    : QObject(parent), clipboardHooks_(std::move(hooks)), maxLines_(std::max(maxLines, 1)) {
  vterm_ = vterm_new(rows_, cols_);
  vterm_set_utf8(vterm_, 1);
  state_ = vterm_obtain_state(vterm_);
  screen_ = vterm_obtain_screen(vterm_);
  vterm_screen_set_callbacks(screen_, &kScreenCallbacks, this);
  vterm_screen_enable_altscreen(screen_, 1);
  vterm_output_set_callback(vterm_, &TerminalCallbacks::output, this);
  vterm_screen_reset(screen_, 1);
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

void MarovaneTerminal::writeUtf8(const char* bytes, std::size_t size) {
  ++writeDepth_;
  scanner_.feed(bytes, size, *this);
  vterm_screen_flush_damage(screen_);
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
  vterm_screen_flush_damage(screen_);
  trimHistory();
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

int MarovaneTerminal::lineCount() const { return historyCount() + rows_; }

TerminalCell MarovaneTerminal::screenCell(int row, int col) const {
  VTermScreenCell cell{};
  if (vterm_screen_get_cell(screen_, VTermPos{row, col}, &cell) == 0) return {};
  return cellOf(cell);
}

TerminalLine MarovaneTerminal::line(int index) const {
  const int history = historyCount();
  if (index < 0 || index >= lineCount()) return {};
  if (index < history) return history_[std::size_t(index)];
  TerminalLine cells;
  cells.reserve(std::size_t(cols_));
  for (int col = 0; col < cols_; ++col) cells.push_back(screenCell(index - history, col));
  return cells;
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
    const TerminalLine cells = line(y);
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

void MarovaneTerminal::eraseScrollbackOnly() {
  if (altScreen_ || history_.empty()) return;
  mainBuffer_->droppedLines += std::int64_t(history_.size());
  history_.clear();
  markChanged();
}

void MarovaneTerminal::pushHistory(TerminalLine line) {
  history_.push_back(std::move(line));
  trimHistory();
  markChanged();
}

void MarovaneTerminal::trimHistory() {
  const std::size_t limit = std::size_t(std::max(0, maxLines_ - rows_));
  while (history_.size() > limit) {
    history_.pop_front();
    ++mainBuffer_->droppedLines;
  }
}

void MarovaneTerminal::flushChanged() {
  if (!dirty_ || writeDepth_ > 0) return;
  dirty_ = false;
  Q_EMIT changed();
}

}  // namespace marovane::ui
