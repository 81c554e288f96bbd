#include "macos/x11/x_key_codes.h"

#include <array>

namespace kestrin::macos::x11 {
namespace {

// Indexed by the macOS code; 0 marks a code without a key here.
constexpr std::array<std::uint8_t, 127> kXKeyCodes = [] {
  std::array<std::uint8_t, 127> codes{};
  struct Pair {
    std::uint8_t mac;
    std::uint8_t x;
  };
  constexpr Pair pairs[] = {
      // Letters, digits and punctuation of the main block.
      {0, 38},   {1, 39},   {2, 40},   {3, 41},   {4, 43},   {5, 42},   {6, 52},   {7, 53},   {8, 54},
      {9, 55},   {10, 94},  {11, 56},  {12, 24},  {13, 25},  {14, 26},  {15, 27},  {16, 29},  {17, 28},
      {18, 10},  {19, 11},  {20, 12},  {21, 13},  {22, 15},  {23, 14},  {24, 21},  {25, 18},  {26, 16},
      {27, 20},  {28, 17},  {29, 19},  {30, 35},  {31, 32},  {32, 30},  {33, 34},  {34, 31},  {35, 33},
      {36, 36},  {37, 46},  {38, 44},  {39, 48},  {40, 45},  {41, 47},  {42, 51},  {43, 59},  {44, 61},
      {45, 57},  {46, 58},  {47, 60},  {48, 23},  {49, 65},  {50, 49},  {51, 22},  {53, 9},
      // Modifiers.
      {54, 134}, {55, 133}, {56, 50},  {57, 66},  {58, 64},  {59, 37},  {60, 62},  {61, 108}, {62, 105},
      // Keypad, volume and the function keys beyond F12.
      {64, 195}, {65, 91},  {67, 63},  {69, 86},  {71, 77},  {72, 123}, {73, 122}, {74, 121}, {75, 106},
      {76, 104}, {78, 82},  {79, 196}, {80, 197}, {81, 125}, {82, 90},  {83, 87},  {84, 88},  {85, 89},
      {86, 83},  {87, 84},  {88, 85},  {89, 79},  {90, 198}, {91, 80},  {92, 81},
      // Keys of Japanese keyboards.
      {93, 132}, {94, 97},  {95, 103}, {102, 102}, {104, 101},
      // Function keys, the editing block and the arrows.
      {96, 71},  {97, 72},  {98, 73},  {99, 69},  {100, 74}, {101, 75}, {103, 95},  {105, 191}, {106, 194},
      {107, 192}, {109, 76}, {110, 135}, {111, 96}, {113, 193}, {114, 146}, {115, 110}, {116, 112},
      {117, 119}, {118, 70}, {119, 115}, {120, 68}, {121, 117}, {122, 67}, {123, 113}, {124, 114},
      {125, 116}, {126, 111},
  };
  for (const auto& pair : pairs) codes[pair.mac] = pair.x;
  return codes;
}();

}  // namespace

std::optional<std::uint8_t> x_key_code(std::uint16_t mac_key_code) {
  if (mac_key_code >= kXKeyCodes.size() || kXKeyCodes[mac_key_code] == 0) return std::nullopt;
  return kXKeyCodes[mac_key_code];
}

}  // namespace kestrin::macos::x11
