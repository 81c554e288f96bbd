#include "models/input_model/key_names.h"

#include <Qt>
#include <utility>
#include <vector>

namespace marovane::ui {

namespace {

std::map<std::uint32_t, QString> buildPhysical() {
  std::map<std::uint32_t, QString> t;
  t[0x10082] = QStringLiteral("VK_SLEEP");
  for (std::uint32_t i = 0; i < 26; ++i) t[0x70004 + i] = QStringLiteral("VK_") + QChar(u'A' + static_cast<char16_t>(i));
  for (std::uint32_t i = 0; i < 9; ++i) t[0x7001E + i] = QStringLiteral("VK_%1").arg(i + 1);
  t[0x70027] = QStringLiteral("VK_0");
  const std::pair<std::uint32_t, const char*> rows[] = {
      {0x70028, "VK_ENTER"},     {0x70029, "VK_ESCAPE"},   {0x7002A, "VK_BACK"},     {0x7002B, "VK_TAB"},
      {0x7002C, "VK_SPACE"},     {0x7002D, "VK_MINUS"},    {0x7002E, "VK_PLUS"},     {0x7002F, "VK_LBRACKET"},
      {0x70030, "VK_RBRACKET"},  {0x70033, "VK_SEMICOLON"}, {0x70034, "VK_QUOTE"},   {0x70036, "VK_COMMA"},
      {0x70038, "VK_SLASH"},     {0x70039, "VK_CAPITAL"},  {0x70049, "VK_INSERT"},   {0x7004A, "VK_HOME"},
      {0x7004B, "VK_PRIOR"},     {0x7004C, "VK_DELETE"},   {0x7004D, "VK_END"},      {0x7004E, "VK_NEXT"},
      {0x7004F, "VK_RIGHT"},     {0x70050, "VK_LEFT"},     {0x70051, "VK_DOWN"},     {0x70052, "VK_UP"},
      {0x70053, "Num Lock"},     {0x70054, "VK_DIVIDE"},   {0x70055, "VK_MULTIPLY"}, {0x70056, "VK_SUBTRACT"},
      {0x70057, "VK_ADD"},       {0x70058, "VK_ENTER"},    {0x70063, "VK_DECIMAL"},  {0x70075, "VK_HELP"},
      {0x70077, "VK_SELECT"},    {0x70088, "VK_KANA"},     {0x7008A, "VK_CONVERT"},  {0x700E0, "VK_CONTROL"},
      {0x700E1, "VK_SHIFT"},     {0x700E2, "VK_MENU"},     {0x700E3, "Meta"},        {0x700E4, "RControl"},
      {0x700E5, "RShift"},       {0x700E6, "RAlt"},        {0x700E7, "RWin"},        {0xC00B1, "VK_PAUSE"},
      {0xC00CD, "VK_PAUSE"},     {0xC019E, "LOCK_SCREEN"}, {0xC0208, "VK_PRINT"},
  };
  for (auto [usage, name] : rows) t[usage] = QString::fromLatin1(name);
  for (std::uint32_t i = 0; i < 12; ++i) t[0x7003A + i] = QStringLiteral("VK_F%1").arg(i + 1);
  for (std::uint32_t i = 0; i < 9; ++i) t[0x70059 + i] = QStringLiteral("VK_NUMPAD%1").arg(i + 1);
  t[0x70062] = QStringLiteral("VK_NUMPAD0");
  return t;
}

// Logical keys by Qt key and side. The keypad rows complete the table, but a logical key here
// carries no keypad mark, so keypad keys resolve through the physical table.
enum class Where { any, left, right, sideless, keypad };
struct LogicalRow {
  int key;
  Where where;
  const char* name;
};

std::vector<LogicalRow> buildLogical() {
  std::vector<LogicalRow> t = {
      {Qt::Key_Space, Where::any, "VK_SPACE"},       {Qt::Key_QuoteDbl, Where::any, "VK_QUOTE"},
      {Qt::Key_Comma, Where::any, "VK_COMMA"},       {Qt::Key_Minus, Where::any, "VK_MINUS"},
      {Qt::Key_Slash, Where::any, "VK_SLASH"},       {Qt::Key_Semicolon, Where::any, "VK_SEMICOLON"},
      {Qt::Key_Equal, Where::any, "VK_PLUS"},        {Qt::Key_BracketLeft, Where::any, "VK_LBRACKET"},
      {Qt::Key_Backslash, Where::any, "VK_BACKSLASH"}, {Qt::Key_BracketRight, Where::any, "VK_RBRACKET"},
      {Qt::Key_Backspace, Where::any, "VK_BACK"},    {Qt::Key_Tab, Where::any, "VK_TAB"},
      {Qt::Key_Return, Where::any, "VK_ENTER"},      {Qt::Key_Escape, Where::any, "VK_ESCAPE"},
      {Qt::Key_Delete, Where::any, "VK_DELETE"},     {Qt::Key_CapsLock, Where::any, "VK_CAPITAL"},
      {Qt::Key_Down, Where::any, "VK_DOWN"},         {Qt::Key_Left, Where::any, "VK_LEFT"},
      {Qt::Key_Right, Where::any, "VK_RIGHT"},       {Qt::Key_Up, Where::any, "VK_UP"},
      {Qt::Key_End, Where::any, "VK_END"},           {Qt::Key_Home, Where::any, "VK_HOME"},
      {Qt::Key_PageDown, Where::any, "VK_NEXT"},     {Qt::Key_PageUp, Where::any, "VK_PRIOR"},
      {Qt::Key_Clear, Where::any, "VK_CLEAR"},       {Qt::Key_Insert, Where::any, "VK_INSERT"},
      {Qt::Key_Cancel, Where::any, "VK_CANCEL"},     {Qt::Key_Execute, Where::any, "VK_EXECUTE"},
      {Qt::Key_Help, Where::any, "VK_HELP"},         {Qt::Key_Pause, Where::any, "VK_PAUSE"},
      {Qt::Key_Select, Where::any, "VK_SELECT"},     {Qt::Key_Print, Where::any, "VK_PRINT"},
      {Qt::Key_Henkan, Where::any, "VK_CONVERT"},    {Qt::Key_Mode_switch, Where::any, "VK_FINAL"},
      {Qt::Key_Hangul, Where::any, "VK_HANGUL"},     {Qt::Key_Hangul_Hanja, Where::any, "VK_HANJA"},
      {Qt::Key_Hangul_Jeonja, Where::any, "VK_JUNJA"}, {Qt::Key_Kana_Lock, Where::any, "VK_KANA"},
      {Qt::Key_Kanji, Where::any, "VK_KANJI"},       {Qt::Key_ApplicationLeft, Where::any, "Apps"},
      {Qt::Key_Sleep, Where::any, "VK_SLEEP"},
      {Qt::Key_Control, Where::left, "VK_CONTROL"},  {Qt::Key_Control, Where::right, "RControl"},
      {Qt::Key_Shift, Where::left, "VK_SHIFT"},      {Qt::Key_Shift, Where::right, "RShift"},
      {Qt::Key_Alt, Where::left, "VK_MENU"},         {Qt::Key_Alt, Where::right, "RAlt"},
      {Qt::Key_Control, Where::sideless, "VK_CONTROL"}, {Qt::Key_Shift, Where::sideless, "VK_SHIFT"},
      {Qt::Key_Alt, Where::sideless, "VK_MENU"},     {Qt::Key_Meta, Where::any, "Meta"},
      {Qt::Key_Asterisk, Where::keypad, "VK_MULTIPLY"}, {Qt::Key_Plus, Where::keypad, "VK_ADD"},
      {Qt::Key_Minus, Where::keypad, "VK_SUBTRACT"}, {Qt::Key_Period, Where::keypad, "VK_DECIMAL"},
      {Qt::Key_Slash, Where::keypad, "VK_DIVIDE"},
  };
  static const char* const digits[] = {"VK_0", "VK_1", "VK_2", "VK_3", "VK_4", "VK_5", "VK_6", "VK_7", "VK_8", "VK_9"};
  static const char* const pad[] = {"VK_NUMPAD0", "VK_NUMPAD1", "VK_NUMPAD2", "VK_NUMPAD3", "VK_NUMPAD4",
                                    "VK_NUMPAD5", "VK_NUMPAD6", "VK_NUMPAD7", "VK_NUMPAD8", "VK_NUMPAD9"};
  static const char* const letters[] = {"VK_A", "VK_B", "VK_C", "VK_D", "VK_E", "VK_F", "VK_G", "VK_H", "VK_I",
                                        "VK_J", "VK_K", "VK_L", "VK_M", "VK_N", "VK_O", "VK_P", "VK_Q", "VK_R",
                                        "VK_S", "VK_T", "VK_U", "VK_V", "VK_W", "VK_X", "VK_Y", "VK_Z"};
  static const char* const fkeys[] = {"VK_F1", "VK_F2", "VK_F3", "VK_F4",  "VK_F5",  "VK_F6",
                                      "VK_F7", "VK_F8", "VK_F9", "VK_F10", "VK_F11", "VK_F12"};
  for (int i = 0; i < 10; ++i) t.push_back({Qt::Key_0 + i, Where::any, digits[i]});
  for (int i = 0; i < 10; ++i) t.push_back({Qt::Key_0 + i, Where::keypad, pad[i]});
  for (int i = 0; i < 26; ++i) t.push_back({Qt::Key_A + i, Where::any, letters[i]});
  for (int i = 0; i < 12; ++i) t.push_back({Qt::Key_F1 + i, Where::any, fkeys[i]});
  return t;
}

const std::vector<LogicalRow>& logicalRows() {
  static const std::vector<LogicalRow> rows = buildLogical();
  return rows;
}

}  // namespace

const std::map<std::uint32_t, QString>& physicalKeyVkNames() {
  static const std::map<std::uint32_t, QString> table = buildPhysical();
  return table;
}

std::size_t logicalKeyVkNameCount() { return logicalRows().size(); }

std::optional<QString> logicalKeyVkName(const LogicalKey& key) {
  for (const LogicalRow& row : logicalRows()) {
    if (row.key != key.id) continue;
    const bool fits = row.where == Where::any || (row.where == Where::left && key.side == KeySide::left) ||
                      (row.where == Where::right && key.side == KeySide::right) ||
                      (row.where == Where::sideless && key.side == KeySide::none);
    if (fits) return QString::fromLatin1(row.name);
  }
  return std::nullopt;
}

QString vkKeyName(std::uint32_t physicalKey, const LogicalKey& logical) {
  const auto& physical = physicalKeyVkNames();
  if (auto it = physical.find(physicalKey); it != physical.end()) return it->second;
  if (auto name = logicalKeyVkName(logical)) return *name;
  return logical.label;
}

}  // namespace marovane::ui
