// The trusted-device commands and replies on both decoding routes, and their written form.
#include <gtest/gtest.h>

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

Data command_msg(TrustedDeviceCommand value) { return data::TrustedDeviceManagement{std::move(value)}; }
Data reply_msg(TrustedDeviceResult value) { return data::TrustedDeviceResponse{std::move(value)}; }

// 0, 1, ..., 31.
RecordId counting_id() {
  RecordId id{};
  for (std::size_t i = 0; i < id.size(); ++i) id[i] = static_cast<std::uint8_t>(i);
  return id;
}

TEST(TrustedDeviceCommands, DecodeOrRefuseOnBothRoutes) {
  const std::vector<RouteCase> cases = {
      {"TrustedDeviceManagement", R"("List")", command_msg(trusted_device::List{})},
      {"TrustedDeviceManagement", R"({"List":null})", command_msg(trusted_device::List{})},
      {"TrustedDeviceManagement", R"("Clear")", command_msg(trusted_device::Clear{})},
      {"TrustedDeviceManagement", R"({"Clear":null})", command_msg(trusted_device::Clear{})},
      {"TrustedDeviceManagement", R"({"List":0})", std::nullopt, R"(invalid type: integer `0`, expected unit at line 1 column 44)"},
      {"TrustedDeviceManagement", R"("Remove")", std::nullopt, R"(invalid type: unit variant, expected newtype variant at line 1 column 43)"},
      {"TrustedDeviceManagement", R"({"Remove":null})", std::nullopt, R"(invalid type: null, expected a sequence at line 1 column 49)"},
      {"TrustedDeviceManagement", R"({"Remove":"x"})", std::nullopt, R"(invalid type: string "x", expected a sequence at line 1 column 48)"},
      {"TrustedDeviceManagement", R"({"Remove":[]})", command_msg(trusted_device::Remove{})},
      {"TrustedDeviceManagement", R"({"Renew":[[0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22,23,24,25,26,27,28,29,30,31],[0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22,23,24,25,26,27,28,29,30,31]]})", command_msg(trusted_device::Renew{{counting_id(), counting_id()}})},
      {"TrustedDeviceManagement", R"({"Renew":[[0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22,23,24,25,26,27,28,29,30]]})", std::nullopt, R"(invalid length 31, expected an array of length 32 at line 1 column 129)"},
      {"TrustedDeviceManagement", R"({"Renew":[[0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22,23,24,25,26,27,28,29,30,31,32]]})", std::nullopt, R"(trailing characters at line 1 column 133)", Accepted::Both, R"(invalid length 33, expected 32 elements in sequence)"},
      {"TrustedDeviceManagement", R"({"Renew":[[0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22,23,24,25,26,27,28,29,30,256]]})", std::nullopt, R"(invalid value: integer `256`, expected u8 at line 1 column 132)"},
      {"TrustedDeviceManagement", R"({"Renew":[[0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22,23,24,25,26,27,28,29,30,-1]]})", std::nullopt, R"(invalid value: integer `-1`, expected u8 at line 1 column 131)"},
      {"TrustedDeviceManagement", R"({"Renew":[[0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22,23,24,25,26,27,28,29,30,1.0]]})", std::nullopt, R"(invalid type: floating point `1.0`, expected u8 at line 1 column 132)"},
      {"TrustedDeviceManagement", R"({"Renew":["x"]})", std::nullopt, R"(invalid type: string "x", expected an array of length 32 at line 1 column 48)"},
      {"TrustedDeviceManagement", R"({"List":null,"Clear":null})", std::nullopt, R"(expected value at line 1 column 47)"},
      {"TrustedDeviceManagement", R"({})", std::nullopt, R"(expected value at line 1 column 37)"},
      {"TrustedDeviceManagement", R"(5)", std::nullopt, R"(expected value at line 1 column 36)"},
      {"TrustedDeviceManagement", R"({5:1})", std::nullopt,
       R"(invalid type: integer `5`, expected variant identifier at line 1 column 37)"},
      {"TrustedDeviceManagement", R"("list")", std::nullopt, R"(unknown variant `list`, expected one of `List`, `Clear`, `Remove`, `Renew` at line 1 column 41)"},
      {"TrustedDeviceManagement", R"({"List":{}})", command_msg(trusted_device::List{}), {}, Accepted::ContentFirstOnly},
  };
  for (const auto& c : cases) check_routes(c);
}

TEST(TrustedDeviceReplies, DecodeOrRefuseOnBothRoutes) {
  const std::vector<RouteCase> cases = {
      {"TrustedDeviceResponse", R"({"Ok":"Done"})", reply_msg(TrustedDeviceResult::ok(trusted_device::Done{}))},
      {"TrustedDeviceResponse", R"({"Ok":{"Done":null}})", reply_msg(TrustedDeviceResult::ok(trusted_device::Done{}))},
      {"TrustedDeviceResponse", R"({"Ok":{"Devices":"{\"devices\":[]}"}})", reply_msg(TrustedDeviceResult::ok(trusted_device::Devices{R"({"devices":[]})"}))},
      {"TrustedDeviceResponse", R"({"Err":""})", reply_msg(TrustedDeviceResult::err(""))},
      {"TrustedDeviceResponse", R"({"Err":"Select at least one trusted device"})", reply_msg(TrustedDeviceResult::err("Select at least one trusted device"))},
      {"TrustedDeviceResponse", R"({"Ok":"Devices"})", std::nullopt, R"(invalid type: unit variant, expected newtype variant at line 1 column 48)"},
      {"TrustedDeviceResponse", R"("Ok")", std::nullopt, R"(invalid type: unit variant, expected newtype variant at line 1 column 37)"},
      {"TrustedDeviceResponse", R"({"Ok":"Done","Err":"x"})", std::nullopt, R"(expected value at line 1 column 45)"},
      {"TrustedDeviceResponse", R"({"Err":5})", std::nullopt, R"(invalid type: integer `5`, expected a string at line 1 column 41)"},
      {"TrustedDeviceResponse", R"({"Ok":{"Devices":5}})", std::nullopt, R"(invalid type: integer `5`, expected a string at line 1 column 51)"},
      {"TrustedDeviceResponse", R"({"Ok":{"Done":1}})", std::nullopt, R"(invalid type: integer `1`, expected unit at line 1 column 48)"},
      {"TrustedDeviceResponse", R"({"Ok":"Gone"})", std::nullopt, R"(unknown variant `Gone`, expected `Done` or `Devices` at line 1 column 45)"},
      {"TrustedDeviceResponse", R"({"Fine":1})", std::nullopt, R"(unknown variant `Fine`, expected `Ok` or `Err` at line 1 column 40)"},
      {"TrustedDeviceResponse", R"({5:1})", std::nullopt,
       R"(invalid type: integer `5`, expected `Ok` or `Err` at line 1 column 35)"},
      {"TrustedDeviceResponse", R"([1])", std::nullopt, R"(expected value at line 1 column 34)"},
      {"TrustedDeviceResponse", R"({"Ok":{"Done":{}}})", reply_msg(TrustedDeviceResult::ok(trusted_device::Done{})), {}, Accepted::ContentFirstOnly},
  };
  for (const auto& c : cases) check_routes(c);
}

TEST(TrustedDeviceMessages, AreWrittenAsTheirFrames) {
  const std::string id = "[0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22,23,24,25,26,27,28,29,30,31]";
  const std::vector<std::pair<Data, std::string>> cases = {
      {command_msg(trusted_device::List{}), R"({"t":"TrustedDeviceManagement","c":"List"})"},
      {command_msg(trusted_device::Renew{{counting_id()}}), R"({"t":"TrustedDeviceManagement","c":{"Renew":[)" + id + "]}}"},
      {command_msg(trusted_device::Remove{}), R"({"t":"TrustedDeviceManagement","c":{"Remove":[]}})"},
      {reply_msg(TrustedDeviceResult::ok(trusted_device::Done{})), R"({"t":"TrustedDeviceResponse","c":{"Ok":"Done"}})"},
      {reply_msg(TrustedDeviceResult::ok(trusted_device::Devices{R"({"devices":[]})"})),
       R"({"t":"TrustedDeviceResponse","c":{"Ok":{"Devices":"{\"devices\":[]}"}}})"},
      {reply_msg(TrustedDeviceResult::err("Select at least one trusted device")),
       R"({"t":"TrustedDeviceResponse","c":{"Err":"Select at least one trusted device"}})"},
  };
  for (const auto& [value, frame] : cases) {
    EXPECT_EQ(encode_data(value), frame);
    EXPECT_EQ(decode_data(frame), value) << frame;
  }
}

}  // namespace
}  // namespace marovane::ipc
