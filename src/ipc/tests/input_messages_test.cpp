// The keyboard, mouse and control commands and their key and button names, on both decoding
// routes, and their written form.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ipc/data_codec.h"
#include "ipc/tests/test_support.h"

namespace marovane::ipc {
namespace {

using kestrin::NamedKey;
using testing::Accepted;
using testing::check_routes;
using testing::RouteCase;

Data mouse_msg(DataMouse value) { return data::Mouse{std::move(value)}; }
Data keyboard_msg(DataKeyboard value) { return data::Keyboard{std::move(value)}; }
Data control_msg(std::int32_t minx, std::int32_t maxx, std::int32_t miny, std::int32_t maxy) {
  return data::Control{DataControl(control::Resolution{minx, maxx, miny, maxy})};
}

TEST(MouseMessages, DecodeOrRefuseOnBothRoutes) {
  const std::vector<RouteCase> cases = {
      {"Mouse", R"({"t":"Refresh"})", mouse_msg(mouse::Refresh{})},
      {"Mouse", R"({"t":"Refresh","c":null})", mouse_msg(mouse::Refresh{})},
      {"Mouse", R"(["Refresh",null])", mouse_msg(mouse::Refresh{})},
      {"Mouse", R"({"t":"Refresh","c":0})", std::nullopt, R"(invalid type: integer `0`, expected unit variant DataMouse::Refresh at line 1 column 37)"},
      {"Mouse", R"(["Refresh"])", std::nullopt, R"(invalid length 1, expected adjacently tagged enum DataMouse at line 1 column 28)"},
      {"Mouse", R"({"c":[10,-20],"t":"MoveTo"})", mouse_msg(mouse::MoveTo{10, -20})},
      {"Mouse", R"({"t":"MoveTo","c":[10,-20]})", mouse_msg(mouse::MoveTo{10, -20})},
      {"Mouse", R"(["MoveTo",[10,-20]])", mouse_msg(mouse::MoveTo{10, -20})},
      {"Mouse", R"({"t":"MoveRelative","c":[-2147483648,2147483647]})", mouse_msg(mouse::MoveRelative{INT32_MIN, INT32_MAX})},
      {"Mouse", R"({"t":"MoveTo","c":[10]})", std::nullopt, R"(invalid length 1, expected tuple variant DataMouse::MoveTo with 2 elements at line 1 column 39)"},
      {"Mouse", R"({"t":"MoveTo","c":[1,2,3]})", std::nullopt, R"(trailing characters at line 1 column 41)", Accepted::Both, R"(invalid length 3, expected 2 elements in sequence)"},
      {"Mouse", R"({"t":"MoveTo","c":{"x":1}})", std::nullopt, R"(invalid type: map, expected tuple variant DataMouse::MoveTo at line 1 column 35)"},
      {"Mouse", R"({"t":"MoveTo"})", std::nullopt, R"(missing field `c` at line 1 column 31)"},
      {"Mouse", R"({"t":"ScrollY","c":2147483647})", mouse_msg(mouse::ScrollY{INT32_MAX})},
      {"Mouse", R"({"t":"ScrollX","c":-2147483648})", mouse_msg(mouse::ScrollX{INT32_MIN})},
      {"Mouse", R"({"t":"ScrollY","c":2147483648})", std::nullopt, R"(invalid value: integer `2147483648`, expected i32 at line 1 column 46)"},
      {"Mouse", R"({"t":"ScrollY","c":1.0})", std::nullopt, R"(invalid type: floating point `1.0`, expected i32 at line 1 column 39)"},
      {"Mouse", R"({"x":1,"t":"Up","c":"Left","y":[true]})", mouse_msg(mouse::Up{KestrinMouseButton::Left})},
      {"Mouse", R"({"x":1,"t":"ScrollX","c":5})", mouse_msg(mouse::ScrollX{5})},
      {"Mouse", R"({"t":"Up","t":"Down"})", std::nullopt, R"(duplicate field `t` at line 1 column 30)"},
      {"Mouse", R"({"t":"Up","c":"Left","c":"Right"})", std::nullopt, R"(duplicate field `c` at line 1 column 41)"},
      {"Mouse", R"({"c":"Left"})", std::nullopt, R"(missing field `t` at line 1 column 29)"},
      {"Mouse", R"({})", std::nullopt, R"(missing field `t` at line 1 column 19)"},
      {"Mouse", R"({"t":{"Click":null},"c":{"Middle":null}})", mouse_msg(mouse::Click{KestrinMouseButton::Middle})},
      {"Mouse", R"({"t":"Click","c":"ScrollRight"})", mouse_msg(mouse::Click{KestrinMouseButton::ScrollRight})},
      {"Mouse", R"({"t":{"Click":1},"c":"Left"})", std::nullopt, R"(invalid type: integer `1`, expected unit at line 1 column 32)"},
      {"Mouse", R"(["Click","Left"])", mouse_msg(mouse::Click{KestrinMouseButton::Left})},
      {"Mouse", R"([{"Click":null},"Left"])", std::nullopt, R"(invalid type: map, expected variant identifier at line 1 column 18)"},
      {"Mouse", R"({"t":"Click","c":"left"})", std::nullopt, R"(unknown variant `left`, expected one of `Left`, `Middle`, `Right`, `Back`, `Forward`, `ScrollUp`, `ScrollDown`, `ScrollLeft`, `ScrollRight` at line 1 column 40)"},
      {"Mouse", R"({"t":"Wheel","c":"Left"})", std::nullopt, R"(unknown variant `Wheel`, expected one of `MoveTo`, `MoveRelative`, `Down`, `Up`, `Click`, `ScrollX`, `ScrollY`, `Refresh` at line 1 column 29)"},
      {"Mouse", R"(42)", std::nullopt, R"(invalid type: integer `42`, expected adjacently tagged enum DataMouse at line 1 column 19)"},
      {"Mouse", R"("Refresh")", std::nullopt, R"(invalid type: string "Refresh", expected adjacently tagged enum DataMouse at line 1 column 26)"},
      {"Mouse", R"([4,"Left"])", mouse_msg(mouse::Click{KestrinMouseButton::Left}), {}, Accepted::ContentFirstOnly},
      {"Mouse", R"([8,null])", std::nullopt, R"(invalid type: integer `8`, expected variant identifier at line 1 column 19)", Accepted::Both, R"(invalid value: integer `8`, expected variant index 0 <= i < 8)"},
      {"Mouse", R"({"t":{"Refresh":{}}})", mouse_msg(mouse::Refresh{}), {}, Accepted::ContentFirstOnly},
      {"Mouse", R"({"t":"Click","c":{"Left":{}}})", mouse_msg(mouse::Click{KestrinMouseButton::Left}), {}, Accepted::ContentFirstOnly},
      {"Mouse", R"(["MoveTo",[1,2],3])", std::nullopt, R"(trailing characters at line 1 column 34)", Accepted::Both, R"(invalid length 3, expected 2 elements in sequence)"},
  };
  for (const auto& c : cases) check_routes(c);
}

TEST(KeyboardAndControlMessages, DecodeOrRefuseOnBothRoutes) {
  const std::vector<RouteCase> cases = {
      {"Keyboard", R"({"t":"KeyDown","c":"Alt"})", keyboard_msg(keyboard::KeyDown{NamedKey::Alt})},
      {"Keyboard", R"({"t":"KeyDown","c":{"Alt":null}})", keyboard_msg(keyboard::KeyDown{NamedKey::Alt})},
      {"Keyboard", R"({"t":{"KeyDown":null},"c":"Tab"})", keyboard_msg(keyboard::KeyDown{NamedKey::Tab})},
      {"Keyboard", R"({"t":"KeyUp","c":{"Raw":65535}})", keyboard_msg(keyboard::KeyUp{KestrinKey::Raw{65535}})},
      {"Keyboard", R"({"t":"KeyDown","c":{"Raw":65536}})", std::nullopt, R"(invalid value: integer `65536`, expected u16 at line 1 column 51)"},
      {"Keyboard", R"({"t":"KeyDown","c":{"Raw":-1}})", std::nullopt, R"(invalid value: integer `-1`, expected u16 at line 1 column 48)"},
      {"Keyboard", R"({"t":"KeyDown","c":{"Raw":36.0}})", std::nullopt, R"(invalid type: floating point `36.0`, expected u16 at line 1 column 50)"},
      {"Keyboard", R"({"t":"KeyClick","c":{"Layout":"é"}})", keyboard_msg(keyboard::KeyClick{KestrinKey::Layout{U'\u00e9'}})},
      {"Keyboard", R"({"t":"KeyClick","c":{"Layout":"\ud83d\ude00"}})", keyboard_msg(keyboard::KeyClick{KestrinKey::Layout{U'\U0001F600'}})},
      {"Keyboard", R"({"t":"KeyClick","c":{"Layout":"\""}})", keyboard_msg(keyboard::KeyClick{KestrinKey::Layout{U'"'}})},
      {"Keyboard", R"({"t":"KeyDown","c":{"Layout":"ab"}})", std::nullopt, R"(invalid value: string "ab", expected a character at line 1 column 53)"},
      {"Keyboard", R"({"t":"KeyDown","c":{"Layout":""}})", std::nullopt, R"(invalid value: string "", expected a character at line 1 column 51)"},
      {"Keyboard", R"({"t":"KeyDown","c":{"Layout":"é"}})", std::nullopt, R"(invalid value: string "é", expected a character at line 1 column 54)"},
      {"Keyboard", R"({"t":"KeyDown","c":{"Layout":5}})", std::nullopt, R"(invalid type: integer `5`, expected a character at line 1 column 50)"},
      {"Keyboard", R"({"t":"KeyDown","c":"Layout"})", std::nullopt, R"(invalid type: unit variant, expected newtype variant at line 1 column 47)"},
      {"Keyboard", R"({"t":"KeyDown","c":"Raw"})", std::nullopt, R"(invalid type: unit variant, expected newtype variant at line 1 column 44)"},
      {"Keyboard", R"({"t":"KeyDown","c":"alt"})", std::nullopt, R"(unknown variant `alt`, expected one of `Alt`, `Backspace`, `CapsLock`, `Command`, `Control`, `Delete`, `DownArrow`, `End`, `Escape`, `F1`, `F10`, `F11`, `F12`, `F2`, `F3`, `F4`, `F5`, `F6`, `F7`, `F8`, `F9`, `Home`, `LeftArrow`, `Meta`, `Option`, `PageDown`, `PageUp`, `Return`, `RightArrow`, `Shift`, `Space`, `Super`, `Tab`, `UpArrow`, `Windows`, `Numpad0`, `Numpad1`, `Numpad2`, `Numpad3`, `Numpad4`, `Numpad5`, `Numpad6`, `Numpad7`, `Numpad8`, `Numpad9`, `Cancel`, `Clear`, `Pause`, `Kana`, `Hangul`, `Junja`, `Final`, `Hanja`, `Kanji`, `Convert`, `Select`, `Print`, `Execute`, `Snapshot`, `Insert`, `Help`, `Sleep`, `Separator`, `VolumeUp`, `VolumeDown`, `Mute`, `Scroll`, `NumLock`, `RWin`, `Apps`, `Multiply`, `Add`, `Subtract`, `Decimal`, `Divide`, `Equals`, `NumpadEnter`, `RightShift`, `RightControl`, `RightAlt`, `Layout`, `Raw` at line 1 column 44)"},
      {"Keyboard", R"({"t":"KeyDown","c":{"Alt":null,"Tab":null}})", std::nullopt, R"(expected value at line 1 column 50)"},
      {"Keyboard", R"({"t":"KeyDown","c":{"Raw":36,"Layout":"a"}})", std::nullopt, R"(expected value at line 1 column 48)"},
      {"Keyboard", R"({"t":"KeyDown","c":{}})", std::nullopt, R"(expected value at line 1 column 41)"},
      {"Keyboard", R"({"t":"KeyDown","c":{"Alt":0}})", std::nullopt, R"(invalid type: integer `0`, expected unit at line 1 column 47)"},
      {"Keyboard", R"({"t":"KeyDown","c":5})", std::nullopt, R"(expected value at line 1 column 40)"},
      {"Keyboard", R"({"t":"KeyDown"})", std::nullopt, R"(missing field `c` at line 1 column 35)"},
      {"Keyboard", R"({"t":"KeyDown","c":"Alt","t":"KeyUp"})", std::nullopt, R"(duplicate field `t` at line 1 column 48)"},
      {"Keyboard", R"({"t":"GetKeyState","c":"F10"})", keyboard_msg(keyboard::GetKeyState{NamedKey::F10})},
      {"Keyboard", R"({"t":"Sequence","c":"\u0041b"})", keyboard_msg(keyboard::Sequence{"Ab"})},
      {"Keyboard", R"({"t":"Sequence","c":5})", std::nullopt, R"(invalid type: integer `5`, expected a string at line 1 column 41)"},
      {"Keyboard", R"({"t":"KeyDown","c":{"Alt":{}}})", keyboard_msg(keyboard::KeyDown{NamedKey::Alt}), {}, Accepted::ContentFirstOnly},
      {"Keyboard", R"([1,"Alt"])", keyboard_msg(keyboard::KeyDown{NamedKey::Alt}), {}, Accepted::ContentFirstOnly},
      {"Keyboard", R"([5,"Alt"])", std::nullopt, R"(invalid type: integer `5`, expected variant identifier at line 1 column 22)", Accepted::Both, R"(invalid value: integer `5`, expected variant index 0 <= i < 5)"},
      {"KeyboardResponse", R"({"t":"GetKeyState","c":true})", data::KeyboardResponse{DataKeyboardResponse(keyboard_response::GetKeyState{true})}},
      {"KeyboardResponse", R"({"t":"GetKeyState","c":"true"})", std::nullopt, R"(invalid type: string "true", expected a boolean at line 1 column 57)"},
      {"KeyboardResponse", R"({"t":"GetKeyState"})", std::nullopt, R"(missing field `c` at line 1 column 47)"},
      {"KeyboardResponse", R"({"t":"KeyState","c":true})", std::nullopt, R"(unknown variant `KeyState`, expected `GetKeyState` at line 1 column 43)"},
      {"KeyboardResponse", R"([1,true])", std::nullopt, R"(invalid type: integer `1`, expected variant identifier at line 1 column 30)", Accepted::Both, R"(invalid value: integer `1`, expected variant index 0 <= i < 1)"},
      {"Control", R"({"t":"Resolution","c":{"maxy":4,"minx":1,"miny":3,"maxx":2,"z":0}})", control_msg(1, 2, 3, 4)},
      {"Control", R"({"t":"Resolution","c":[1,2,3,4]})", std::nullopt, R"(invalid type: sequence, expected struct variant DataControl::Resolution at line 1 column 41)"},
      {"Control", R"({"t":"Resolution","c":{"miny":3}})", std::nullopt, R"(missing field `minx` at line 1 column 51)"},
      {"Control", R"({"t":"Resolution","c":{"minx":0,"maxx":1,"miny":0}})", std::nullopt, R"(missing field `maxy` at line 1 column 69)"},
      {"Control", R"({"t":"Resolution","c":{"minx":1,"minx":1}})", std::nullopt, R"(duplicate field `minx` at line 1 column 57)"},
      {"Control", R"({"t":"Resolution"})", std::nullopt, R"(missing field `c` at line 1 column 37)"},
      {"Control", R"([1,{"minx":0,"maxx":1,"miny":0,"maxy":1}])", std::nullopt, R"(invalid type: integer `1`, expected variant identifier at line 1 column 21)", Accepted::Both, R"(invalid value: integer `1`, expected variant index 0 <= i < 1)"},
  };
  for (const auto& c : cases) check_routes(c);
}

// Every key name reads back as its own key, and the string form equals the {name: null} form.
TEST(KeyNames, EveryNameReadsAsItsKey) {
  for (std::size_t i = 0; i < kestrin::kNamedKeyCount; ++i) {
    const std::string name(kestrin::kKestrinKeyNames[i]);
    const Data expected = keyboard_msg(keyboard::KeyUp{*KestrinKey::named(i)});
    check_routes({"Keyboard", R"({"t":"KeyUp","c":")" + name + R"("})", expected});
    check_routes({"Keyboard", R"({"t":"KeyUp","c":{")" + name + R"(":null}})", expected});
  }
}

TEST(InputMessages, AreWrittenAsTheirFrames) {
  const std::vector<std::pair<Data, std::string>> cases = {
      {keyboard_msg(keyboard::KeyDown{NamedKey::Shift}), R"({"t":"Keyboard","c":{"t":"KeyDown","c":"Shift"}})"},
      {keyboard_msg(keyboard::KeyClick{KestrinKey::Layout{U'a'}}),
       R"({"t":"Keyboard","c":{"t":"KeyClick","c":{"Layout":"a"}}})"},
      {data::KeyboardResponse{DataKeyboardResponse(keyboard_response::GetKeyState{true})},
       R"({"t":"KeyboardResponse","c":{"t":"GetKeyState","c":true}})"},
      {mouse_msg(mouse::MoveTo{10, -20}), R"({"t":"Mouse","c":{"t":"MoveTo","c":[10,-20]}})"},
      {mouse_msg(mouse::Click{KestrinMouseButton::Left}), R"({"t":"Mouse","c":{"t":"Click","c":"Left"}})"},
      {mouse_msg(mouse::ScrollY{-3}), R"({"t":"Mouse","c":{"t":"ScrollY","c":-3}})"},
      {mouse_msg(mouse::Refresh{}), R"({"t":"Mouse","c":{"t":"Refresh"}})"},
      {control_msg(0, 799, 0, 599),
       R"({"t":"Control","c":{"t":"Resolution","c":{"minx":0,"maxx":799,"miny":0,"maxy":599}}})"},
      // Beyond the table: escapes, raw codes and the extremes of the integers.
      {keyboard_msg(keyboard::KeyUp{KestrinKey::Layout{U'"'}}), R"({"t":"Keyboard","c":{"t":"KeyUp","c":{"Layout":"\""}}})"},
      {keyboard_msg(keyboard::KeyUp{KestrinKey::Raw{36}}), R"({"t":"Keyboard","c":{"t":"KeyUp","c":{"Raw":36}}})"},
      {mouse_msg(mouse::ScrollY{INT32_MIN}), R"({"t":"Mouse","c":{"t":"ScrollY","c":-2147483648}})"},
  };
  for (const auto& [value, frame] : cases) {
    EXPECT_EQ(encode_data(value), frame);
    EXPECT_EQ(decode_data(frame), value) << frame;
  }
}

}  // namespace
}  // namespace marovane::ipc
