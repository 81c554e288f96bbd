#include "macos/layout_map.h"

#include "base/utf8.h"

namespace kestrin::macos {
namespace {

constexpr std::size_t kIdBufferBytes = 255;
constexpr std::size_t kMaxTranslatedUnits = 4;

// The first character of UTF-16 units; none when they are empty or not valid UTF-16.
std::optional<char32_t> first_character(const std::u16string& units) {
  if (units.empty() || !vqx::utf16_to_utf8(units)) return std::nullopt;
  const char16_t first = units[0];
  if (first < 0xD800 || first > 0xDBFF) return first;
  return 0x10000 + ((static_cast<char32_t>(first - 0xD800) << 10) | static_cast<char32_t>(units[1] - 0xDC00));
}

}  // namespace

LayoutMap build_layout_map(KeyboardLayoutSource& layouts, const std::vector<std::uint8_t>& layout_bytes) {
  LayoutMap map;
  std::uint32_t dead_key_state = 0;
  const std::uint32_t keyboard_type = layouts.keyboard_type();
  for (std::uint16_t code = 0; code < 128; ++code) {
    const auto translation = layouts.translate(layout_bytes, code, kKeyActionDisplay, 0, keyboard_type,
                                               kTranslateOptions, dead_key_state, kMaxTranslatedUnits);
    if (translation.status != 0) continue;
    if (const auto character = first_character(translation.units)) map[*character] = code;
  }
  return map;
}

std::optional<std::string> input_source_id_text(const std::u16string& id) {
  auto text = vqx::utf16_to_utf8(id);
  if (!text || text->size() + 1 > kIdBufferBytes) return std::nullopt;
  if (const auto zero = text->find('\0'); zero != std::string::npos) text->resize(zero);
  return text;
}

}  // namespace kestrin::macos
