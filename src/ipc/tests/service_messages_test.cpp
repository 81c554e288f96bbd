// The privacy-mode, portable-service, switch-sides and whiteboard contents on both decoding
// routes, and their written form.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "ipc/data_codec.h"
#include "ipc/tests/test_support.h"

namespace marovane::ipc {
namespace {

using testing::Accepted;
using testing::check_routes;
using testing::RouteCase;

Data privacy_msg(std::int32_t conn, PrivacyModeState state, std::string key) {
  return data::PrivacyModeState{{conn, std::move(state), std::move(key)}};
}
Data portable_msg(DataPortableService value) { return data::DataPortableService{std::move(value)}; }
Data switch_msg(std::string uuid, std::string key, SwitchSidesUuidMode mode, std::optional<bool> result) {
  return data::SwitchSidesUuid{{std::move(uuid), std::move(key), mode, result}};
}
Data whiteboard_msg(std::string name, CustomEvent event) {
  return data::Whiteboard{{std::move(name), std::move(event)}};
}

TEST(PrivacyModeMessages, DecodeOrRefuseOnBothRoutes) {
  const std::vector<RouteCase> cases = {
      {"PrivacyModeState", R"([7,{"t":"OffByPeer"},"privacy_mode_impl_macos"])", privacy_msg(7, privacy_mode::OffByPeer{}, "privacy_mode_impl_macos")},
      {"PrivacyModeState", R"([7,{"t":"OffByPeer","c":null},"privacy_mode_impl_macos"])", privacy_msg(7, privacy_mode::OffByPeer{}, "privacy_mode_impl_macos")},
      {"PrivacyModeState", R"([7,{"c":null,"t":"OffByPeer"},"privacy_mode_impl_macos"])", privacy_msg(7, privacy_mode::OffByPeer{}, "privacy_mode_impl_macos")},
      {"PrivacyModeState", R"([7,{"z":[1],"t":"OffByPeer"},"privacy_mode_impl_macos"])", privacy_msg(7, privacy_mode::OffByPeer{}, "privacy_mode_impl_macos")},
      {"PrivacyModeState", R"([7,{"t":{"OffByPeer":null}},"privacy_mode_impl_macos"])", privacy_msg(7, privacy_mode::OffByPeer{}, "privacy_mode_impl_macos")},
      {"PrivacyModeState", R"([7,["OffByPeer",null],"privacy_mode_impl_macos"])", privacy_msg(7, privacy_mode::OffByPeer{}, "privacy_mode_impl_macos")},
      {"PrivacyModeState", R"([-2147483648,{"t":"OffUnknown"},""])", privacy_msg(-2147483648, privacy_mode::OffUnknown{}, "")},
      {"PrivacyModeState", R"([7,["OffByPeer"],"k"])", std::nullopt, R"(invalid length 1, expected adjacently tagged enum PrivacyModeState at line 1 column 44)"},
      {"PrivacyModeState", R"([7,"OffByPeer","k"])", std::nullopt, R"(invalid type: string "OffByPeer", expected adjacently tagged enum PrivacyModeState at line 1 column 42)"},
      {"PrivacyModeState", R"([7,{"t":"OffByPeer","c":false},"k"])", std::nullopt, R"(invalid type: boolean `false`, expected unit variant PrivacyModeState::OffByPeer at line 1 column 57)"},
      {"PrivacyModeState", R"([7,{"t":"OffByPeer","c":0},"k"])", std::nullopt, R"(invalid type: integer `0`, expected unit variant PrivacyModeState::OffByPeer at line 1 column 53)"},
      {"PrivacyModeState", R"([7,{"t":"OffByPeer"}])", std::nullopt, R"(invalid length 2, expected a tuple of size 3 at line 1 column 49)"},
      {"PrivacyModeState", R"([])", std::nullopt, R"(invalid length 0, expected a tuple of size 3 at line 1 column 30)"},
      {"PrivacyModeState", R"([7,{"t":"OffByPeer"},"k",1])", std::nullopt, R"(trailing characters at line 1 column 54)", Accepted::Both, R"(invalid length 4, expected 3 elements in sequence)"},
      {"PrivacyModeState", R"({"a":7})", std::nullopt, R"(invalid type: map, expected a tuple of size 3 at line 1 column 28)"},
      {"PrivacyModeState", R"([2147483648,{"t":"OffByPeer"},"k"])", std::nullopt, R"(invalid value: integer `2147483648`, expected i32 at line 1 column 39)"},
      {"PrivacyModeState", R"([7,{"t":"Off"},"k"])", std::nullopt, R"(unknown variant `Off`, expected one of `OffSucceeded`, `OffByPeer`, `OffUnknown` at line 1 column 41)"},
      {"PrivacyModeState", R"([7,{"t":"offbypeer"},"k"])", std::nullopt, R"(unknown variant `offbypeer`, expected one of `OffSucceeded`, `OffByPeer`, `OffUnknown` at line 1 column 47)"},
      {"PrivacyModeState", R"([7,[1,null],"k"])", privacy_msg(7, privacy_mode::OffByPeer{}, "k"), {}, Accepted::ContentFirstOnly},
      {"PrivacyModeState", R"([7,[3,null],"k"])", std::nullopt, R"(invalid type: integer `3`, expected variant identifier at line 1 column 33)", Accepted::Both, R"(invalid value: integer `3`, expected variant index 0 <= i < 3)"},
      {"PrivacyModeState", R"([7,{"t":{"OffByPeer":{}}},"k"])", privacy_msg(7, privacy_mode::OffByPeer{}, "k"), {}, Accepted::ContentFirstOnly},
  };
  for (const auto& c : cases) check_routes(c);
}

TEST(PortableServiceMessages, DecodeOrRefuseOnBothRoutes) {
  const std::vector<RouteCase> cases = {
      {"DataPortableService", R"({"t":"Ping"})", portable_msg(portable_service::Ping{})},
      {"DataPortableService", R"({"t":"Ping","c":null})", portable_msg(portable_service::Ping{})},
      {"DataPortableService", R"(["Ping",null])", portable_msg(portable_service::Ping{})},
      {"DataPortableService", R"({"c":null,"t":"Ping"})", portable_msg(portable_service::Ping{})},
      {"DataPortableService", R"(["Ping"])", std::nullopt, R"(invalid length 1, expected adjacently tagged enum DataPortableService at line 1 column 39)"},
      {"DataPortableService", R"({"t":"ConnCount"})", portable_msg(portable_service::ConnCount{})},
      {"DataPortableService", R"({"t":"ConnCount","c":null})", portable_msg(portable_service::ConnCount{})},
      {"DataPortableService", R"({"t":"ConnCount","c":18446744073709551615})", portable_msg(portable_service::ConnCount{Usize{UINT64_MAX}})},
      {"DataPortableService", R"({"t":"ConnCount","c":-1})", std::nullopt, R"(invalid value: integer `-1`, expected usize at line 1 column 54)"},
      {"DataPortableService", R"({"t":"AuthToken"})", std::nullopt, R"(missing field `c` at line 1 column 48)"},
      {"DataPortableService", R"({"t":"AuthToken","c":"tok"})", portable_msg(portable_service::AuthToken{"tok"})},
      {"DataPortableService", R"({"t":"AuthResult"})", std::nullopt, R"(missing field `c` at line 1 column 49)"},
      {"DataPortableService", R"({"t":"AuthResult","c":1})", std::nullopt, R"(invalid type: integer `1`, expected a boolean at line 1 column 54)"},
      {"DataPortableService", R"({"t":"CmShowElevation","c":"true"})", std::nullopt, R"(invalid type: string "true", expected a boolean at line 1 column 64)"},
      {"DataPortableService", R"({"t":"CmShowElevation","c":false})", portable_msg(portable_service::CmShowElevation{false})},
      {"DataPortableService", R"({"t":"Key","c":[0,255]})", portable_msg(portable_service::Key{{0, 255}})},
      {"DataPortableService", R"({"t":"Key","c":[]})", portable_msg(portable_service::Key{})},
      {"DataPortableService", R"({"t":"Key","c":[256]})", std::nullopt, R"(invalid value: integer `256`, expected u8 at line 1 column 50)"},
      {"DataPortableService", R"({"t":"Key","c":[1.0]})", std::nullopt, R"(invalid type: floating point `1.0`, expected u8 at line 1 column 50)"},
      {"DataPortableService", R"({"t":"Key","c":"ab"})", std::nullopt, R"(invalid type: string "ab", expected a sequence at line 1 column 50)"},
      {"DataPortableService", R"({"t":"Mouse","c":[[1,2],-1,"x",4294967295,true,false]})", portable_msg(portable_service::Mouse{{{1, 2}, -1, "x", UINT32_MAX, true, false}})},
      {"DataPortableService", R"({"t":"Mouse","c":[[],-2147483648,"",4294967295,true,false]})", portable_msg(portable_service::Mouse{{{}, INT32_MIN, "", UINT32_MAX, true, false}})},
      {"DataPortableService", R"({"t":"Mouse","c":[[1,2],5,"x",4294967296,true,false]})", std::nullopt, R"(invalid value: integer `4294967296`, expected u32 at line 1 column 71)"},
      {"DataPortableService", R"({"t":"Mouse","c":[[1],5]})", std::nullopt, R"(invalid length 2, expected a tuple of size 6 at line 1 column 55)"},
      {"DataPortableService", R"({"t":"Mouse","c":[[1],5,"x",0,true,false,1]})", std::nullopt, R"(trailing characters at line 1 column 73)", Accepted::Both, R"(invalid length 7, expected 6 elements in sequence)"},
      {"DataPortableService", R"({"t":"Mouse","c":{"a":1}})", std::nullopt, R"(invalid type: map, expected a tuple of size 6 at line 1 column 48)"},
      {"DataPortableService", R"({"t":"Pointer","c":[[],-1]})", portable_msg(portable_service::Pointer{{portable_service::Bytes{}, -1}})},
      {"DataPortableService", R"({"t":"Pointer","c":[[]]})", std::nullopt, R"(invalid length 1, expected a tuple of size 2 at line 1 column 54)"},
      {"DataPortableService", R"({"t":"RequestStart","c":1})", std::nullopt, R"(invalid type: integer `1`, expected unit variant DataPortableService::RequestStart at line 1 column 56)"},
      {"DataPortableService", R"({"t":"WillClose"})", portable_msg(portable_service::WillClose{})},
      {"DataPortableService", R"({"t":"Sleep"})", std::nullopt, R"(unknown variant `Sleep`, expected one of `Ping`, `Pong`, `AuthToken`, `AuthResult`, `ConnCount`, `Mouse`, `Pointer`, `Key`, `RequestStart`, `WillClose`, `CmShowElevation` at line 1 column 43)"},
      {"DataPortableService", R"([10,true])", portable_msg(portable_service::CmShowElevation{true}), {}, Accepted::ContentFirstOnly},
      {"DataPortableService", R"([11,true])", std::nullopt, R"(invalid type: integer `11`, expected variant identifier at line 1 column 34)", Accepted::Both, R"(invalid value: integer `11`, expected variant index 0 <= i < 11)"},
  };
  for (const auto& c : cases) check_routes(c);
}

TEST(SwitchSidesMessages, DecodeOrRefuseOnBothRoutes) {
  const std::vector<RouteCase> cases = {
      {"SwitchSidesUuid", R"(["u","p","Check",null])", switch_msg("u", "p", SwitchSidesUuidMode::Check, std::nullopt)},
      {"SwitchSidesUuid", R"(["u","p",{"Consume":null},true])", switch_msg("u", "p", SwitchSidesUuidMode::Consume, true)},
      {"SwitchSidesUuid", R"(["u","p","Consume",false])", switch_msg("u", "p", SwitchSidesUuidMode::Consume, false)},
      {"SwitchSidesUuid", R"(["u","p","check",null])", std::nullopt, R"(unknown variant `check`, expected `Check` or `Consume` at line 1 column 43)"},
      {"SwitchSidesUuid", R"(["u","p",{"Check":null,"Consume":null},null])", std::nullopt, R"(expected value at line 1 column 49)"},
      {"SwitchSidesUuid", R"(["u","p","Check"])", std::nullopt, R"(invalid length 3, expected tuple variant Data::SwitchSidesUuid with 4 elements at line 1 column 44)"},
      {"SwitchSidesUuid", R"(["u","p",1,null])", std::nullopt, R"(expected value at line 1 column 37)"},
      {"SwitchSidesUuid", R"(["u","p",{"Check":0},null])", std::nullopt, R"(invalid type: integer `0`, expected unit at line 1 column 46)"},
      {"SwitchSidesUuid", R"(["u","p","Check","true"])", std::nullopt, R"(invalid type: string "true", expected a boolean at line 1 column 50)"},
      {"SwitchSidesUuid", R"(["u","p","Check",null,1])", std::nullopt, R"(trailing characters at line 1 column 50)", Accepted::Both, R"(invalid length 5, expected 4 elements in sequence)"},
      {"SwitchSidesUuid", R"(["u","p","Check",null,])", std::nullopt, R"(trailing comma at line 1 column 50)"},
      {"SwitchSidesUuid", R"({"u":1})", std::nullopt, R"(invalid type: map, expected tuple variant Data::SwitchSidesUuid at line 1 column 27)"},
      {"SwitchSidesUuid", R"([5,"p","Check",null])", std::nullopt, R"(invalid type: integer `5`, expected a string at line 1 column 29)"},
      {"SwitchSidesUuid", R"(["u","p",{"Check":{}},null])", switch_msg("u", "p", SwitchSidesUuidMode::Check, std::nullopt), {}, Accepted::ContentFirstOnly},
  };
  for (const auto& c : cases) check_routes(c);
}

TEST(WhiteboardMessages, DecodeOrRefuseOnBothRoutes) {
  const std::vector<RouteCase> cases = {
      {"Whiteboard", R"(["w",{"t":"Cursor","c":{"t":"Cursor","x":1.5,"y":-2.0,"argb":4278190335,"btns":1,"text":"hi"}}])", whiteboard_msg("w", custom_event::Cursor{Cursor{1.5F, -2.0F, 4278190335U, 1, "hi"}})},
      {"Whiteboard", R"(["w",{"t":"Cursor","c":{"x":1.5,"y":-2,"argb":4278190335,"btns":1,"text":"hi"}}])", whiteboard_msg("w", custom_event::Cursor{Cursor{1.5F, -2.0F, 4278190335U, 1, "hi"}})},
      {"Whiteboard", R"(["w",{"t":"Cursor","c":{"text":"hi","btns":1,"t":"Other","argb":4278190335,"y":-2,"x":1.5}}])", whiteboard_msg("w", custom_event::Cursor{Cursor{1.5F, -2.0F, 4278190335U, 1, "hi"}})},
      {"Whiteboard", R"(["w",{"c":{"x":1.5,"y":-2,"argb":4278190335,"btns":1,"text":"hi"},"q":[],"t":"Cursor"}])", whiteboard_msg("w", custom_event::Cursor{Cursor{1.5F, -2.0F, 4278190335U, 1, "hi"}})},
      {"Whiteboard", R"(["w",{"t":"Cursor","c":[1.5,-2,4278190335,1,"hi"]}])", whiteboard_msg("w", custom_event::Cursor{Cursor{1.5F, -2.0F, 4278190335U, 1, "hi"}})},
      {"Whiteboard", R"(["w",["Cursor",[1.5,-2,4278190335,1,"hi"]]])", whiteboard_msg("w", custom_event::Cursor{Cursor{1.5F, -2.0F, 4278190335U, 1, "hi"}})},
      {"Whiteboard", R"(["w",{"t":"Cursor","c":[3,2,0,0,"t"]}])", whiteboard_msg("w", custom_event::Cursor{Cursor{3.0F, 2.0F, 0, 0, "t"}})},
      {"Whiteboard", R"(["w",{"t":"Cursor","c":{"x":1,"y":2,"argb":3,"text":"t"}}])", std::nullopt, R"(missing field `btns` at line 1 column 78)"},
      {"Whiteboard", R"(["w",{"t":"Cursor","c":{"x":1,"argb":3,"btns":0}}])", std::nullopt, R"(missing field `y` at line 1 column 70)"},
      {"Whiteboard", R"(["w",{"t":"Cursor","c":{"x":1,"x":1}}])", std::nullopt, R"(duplicate field `x` at line 1 column 55)"},
      {"Whiteboard", R"(["w",{"t":"Cursor","c":{"x":null,"y":2,"argb":3,"btns":0,"text":"t"}}])", std::nullopt, R"(invalid type: null, expected f32 at line 1 column 54)"},
      {"Whiteboard", R"(["w",{"t":"Cursor","c":[1,2,-1,0,"t"]}])", std::nullopt, R"(invalid value: integer `-1`, expected u32 at line 1 column 52)"},
      {"Whiteboard", R"(["w",{"t":"Cursor","c":[1,2,4294967296,0,"t"]}])", std::nullopt, R"(invalid value: integer `4294967296`, expected u32 at line 1 column 60)"},
      {"Whiteboard", R"(["w",{"t":"Cursor","c":[1,2,0,2147483648,"t"]}])", std::nullopt, R"(invalid value: integer `2147483648`, expected i32 at line 1 column 62)"},
      {"Whiteboard", R"(["w",{"t":"Cursor","c":[1,2,3,4]}])", std::nullopt, R"(invalid length 4, expected struct Cursor with 5 elements at line 1 column 54)"},
      {"Whiteboard", R"(["w",{"t":"Cursor","c":[1,2,3,4,"t",6]}])", std::nullopt, R"(trailing characters at line 1 column 59)", Accepted::Both, R"(invalid length 6, expected 5 elements in sequence)"},
      {"Whiteboard", R"(["w",{"t":"Cursor","c":"x"}])", std::nullopt, R"(invalid type: string "x", expected struct Cursor at line 1 column 48)"},
      {"Whiteboard", R"(["w",{"t":"Cursor"}])", std::nullopt, R"(missing field `c` at line 1 column 41)"},
      {"Whiteboard", R"(["w",{"t":"Clear"}])", whiteboard_msg("w", custom_event::Clear{})},
      {"Whiteboard", R"(["w",{"t":"Exit","c":null}])", whiteboard_msg("w", custom_event::Exit{})},
      {"Whiteboard", R"(["w",{"t":{"Exit":null}}])", whiteboard_msg("w", custom_event::Exit{})},
      {"Whiteboard", R"(["w",{"t":"Exit","c":1}])", std::nullopt, R"(invalid type: integer `1`, expected unit variant CustomEvent::Exit at line 1 column 44)"},
      {"Whiteboard", R"(["w",{"t":"Clear","t":"Clear"}])", std::nullopt, R"(duplicate field `t` at line 1 column 43)"},
      {"Whiteboard", R"(["w",["Clear"]])", std::nullopt, R"(invalid length 1, expected adjacently tagged enum CustomEvent at line 1 column 36)"},
      {"Whiteboard", R"(["w",["Clear",null]])", whiteboard_msg("w", custom_event::Clear{})},
      {"Whiteboard", R"(["w",[{"Clear":null},null]])", std::nullopt, R"(invalid type: map, expected variant identifier at line 1 column 28)"},
      {"Whiteboard", R"(["w",{"t":"Draw"}])", std::nullopt, R"(unknown variant `Draw`, expected one of `Cursor`, `Clear`, `Exit` at line 1 column 38)"},
      {"Whiteboard", R"(["w",5])", std::nullopt, R"(invalid type: integer `5`, expected adjacently tagged enum CustomEvent at line 1 column 28)"},
      {"Whiteboard", R"(["w"])", std::nullopt, R"(invalid length 1, expected a tuple of size 2 at line 1 column 27)"},
      {"Whiteboard", R"([])", std::nullopt, R"(invalid length 0, expected a tuple of size 2 at line 1 column 24)"},
      {"Whiteboard", R"(["w",{"t":"Clear"},1])", std::nullopt, R"(trailing characters at line 1 column 42)", Accepted::Both, R"(invalid length 3, expected 2 elements in sequence)"},
      {"Whiteboard", R"([1,{"t":"Clear"}])", std::nullopt, R"(invalid type: integer `1`, expected a string at line 1 column 24)"},
      {"Whiteboard", R"(["w",[1,null]])", whiteboard_msg("w", custom_event::Clear{}), {}, Accepted::ContentFirstOnly},
      {"Whiteboard", R"(["w",{"t":{"Exit":{}}}])", whiteboard_msg("w", custom_event::Exit{}), {}, Accepted::ContentFirstOnly},
  };
  for (const auto& c : cases) check_routes(c);
}

TEST(ServiceMessages, AreWrittenAsTheirFrames) {
  const std::vector<std::pair<Data, std::string>> cases = {
      {privacy_msg(7, privacy_mode::OffByPeer{}, "abc"), R"({"t":"PrivacyModeState","c":[7,{"t":"OffByPeer"},"abc"]})"},
      {portable_msg(portable_service::Ping{}), R"({"t":"DataPortableService","c":{"t":"Ping"}})"},
      {portable_msg(portable_service::ConnCount{}), R"({"t":"DataPortableService","c":{"t":"ConnCount","c":null}})"},
      {portable_msg(portable_service::Mouse{{{1, 2}, -1, "x", UINT32_MAX, true, false}}),
       R"({"t":"DataPortableService","c":{"t":"Mouse","c":[[1,2],-1,"x",4294967295,true,false]}})"},
      {portable_msg(portable_service::Key{}), R"({"t":"DataPortableService","c":{"t":"Key","c":[]}})"},
      {switch_msg("u", "p", SwitchSidesUuidMode::Check, std::nullopt), R"({"t":"SwitchSidesUuid","c":["u","p","Check",null]})"},
      {switch_msg("u", "p", SwitchSidesUuidMode::Consume, true), R"({"t":"SwitchSidesUuid","c":["u","p","Consume",true]})"},
      {whiteboard_msg("w", custom_event::Cursor{Cursor{1.5F, -2.0F, 4278190335U, 1, "hi"}}),
       R"({"t":"Whiteboard","c":["w",{"t":"Cursor","c":{"t":"Cursor","x":1.5,"y":-2.0,"argb":4278190335,"btns":1,"text":"hi"}}]})"},
      {whiteboard_msg("w", custom_event::Clear{}), R"({"t":"Whiteboard","c":["w",{"t":"Clear"}]})"},
      {whiteboard_msg("w", custom_event::Exit{}), R"({"t":"Whiteboard","c":["w",{"t":"Exit"}]})"},
  };
  for (const auto& [value, frame] : cases) {
    EXPECT_EQ(encode_data(value), frame);
    EXPECT_EQ(decode_data(frame), value) << frame;
  }
}

// The cursor's floats are written as the shortest text of the 32-bit value, plain between 1e-6
// and 1e13, else with an exponent.
TEST(ServiceMessages, CursorFloatsAreWrittenShortest) {
  const std::vector<std::pair<float, std::string>> cases = {
      {1.5F, "1.5"},      {-2.0F, "-2.0"},       {0.0F, "0.0"},         {-0.0F, "-0.0"},
      {3.0F, "3.0"},      {0.1F, "0.1"},         {1e20F, "1e20"},       {1.5e-7F, "1.5e-7"},
      {1e-6F, "0.000001"}, {9.999999e12F, "9999999000000.0"}, {1e13F, "1e13"},
      {16777216.0F, "16777216.0"}, {std::numeric_limits<float>::max(), "3.4028235e38"},
      {std::numeric_limits<float>::denorm_min(), "1e-45"},
  };
  for (const auto& [x, text] : cases) {
    const Data value = whiteboard_msg("", custom_event::Cursor{Cursor{x, 0.0F, 0, 0, ""}});
    const std::string frame = encode_data(value);
    EXPECT_NE(frame.find(R"("x":)" + text + ","), std::string::npos) << frame;
    EXPECT_EQ(decode_data(frame), value) << frame;
  }
}

// A cursor position that is not finite has no JSON form: the encoder refuses it instead of
// writing a null that no reader takes back.
TEST(ServiceMessages, CursorsThatAreNotFiniteAreRefusedByTheEncoder) {
  for (const float bad : {std::nanf(""), std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity()}) {
    for (const bool in_x : {true, false}) {
      const Cursor cursor{in_x ? bad : 1.0F, in_x ? 1.0F : bad, 0, 0, ""};
      const auto encoded = try_encode_data(whiteboard_msg("w", custom_event::Cursor{cursor}));
      ASSERT_FALSE(encoded.ok());
      EXPECT_EQ(encoded.error().message(), "a float that is not finite has no JSON form");
    }
  }
  // A number beyond the float range reads as an infinity, so it cannot be written back either.
  const auto decoded = decode_data(R"({"t":"Whiteboard","c":["w",{"t":"Cursor","c":[1e39,0,0,0,""]}]})");
  ASSERT_TRUE(decoded.has_value());
  EXPECT_FALSE(try_encode_data(*decoded).ok());
}

}  // namespace
}  // namespace marovane::ipc
