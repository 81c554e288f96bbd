#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <variant>

#include "ipc/data_codec.h"
#include "ipc/tests/test_support.h"

namespace marovane::ipc {
namespace {

struct EnvelopeCase {
  std::string frame;
  std::optional<Data> expected;  // nothing: the frame is refused
  std::string error = {};        // the reason, when the case pins it
};

std::string nested_arrays(int depth) { return std::string(depth, '[') + std::string(depth, ']'); }

TEST(DataEnvelope, DecodesOrRefusesEachEdgeCase) {
  const std::vector<EnvelopeCase> cases = {
      // The forms of a unit variant.
      {R"({"t":"Close"})", data::Close{}},
      {R"({"t":"Close","c":null})", data::Close{}},
      {R"({"c":null,"t":"Close"})", data::Close{}},
      {R"(["Close",null])", data::Close{}},
      {R"({"t":{"Close":null}})", data::Close{}},
      {R"({"t":"Close","c":0})", std::nullopt,
       "invalid type: integer `0`, expected unit variant Data::Close at line 1 column 18"},
      {R"({"t":"Close","c":{}})", std::nullopt,
       "invalid type: map, expected unit variant Data::Close at line 1 column 17"},
      {R"(["Close"])", std::nullopt,
       "invalid length 1, expected adjacently tagged enum Data at line 1 column 9"},
      {R"({"t":{"Close":0}})", std::nullopt, "invalid type: integer `0`, expected unit at line 1 column 15"},
      // Optional and required contents left out.
      {R"({"t":"UserSid"})", data::UserSid{}},
      {R"({"t":"UserSid","c":null})", data::UserSid{}},
      {R"({"t":"ClickTime"})", std::nullopt, "missing field `c` at line 1 column 17"},
      // Other keys are skipped wherever they stand, however deep their values.
      {R"({"x":1,"t":"Authorize","y":[1,2]})", data::Authorize{}},
      {R"({"x":)" + nested_arrays(300) + R"(,"t":"Close"})", data::Close{}},
      {R"({"x":[1,],"t":"Close"})", std::nullopt, "expected value at line 1 column 9"},
      // Repeated or missing keys.
      {R"({"t":"Close","t":"Close"})", std::nullopt, "duplicate field `t` at line 1 column 16"},
      {R"({"t":"Theme","c":"a","c":"b"})", std::nullopt, "duplicate field `c` at line 1 column 24"},
      {R"({"c":"a","t":"Theme","c":"b"})", std::nullopt, "duplicate field `c` at line 1 column 24"},
      {R"({"c":"a","c":"b","t":"Theme"})", std::nullopt, "duplicate field `c` at line 1 column 12"},
      {R"({"c":"dark"})", std::nullopt, "missing field `t` at line 1 column 12"},
      {R"({})", std::nullopt, "missing field `t` at line 1 column 2"},
      // Names are exact.
      {R"({"t":"close"})", std::nullopt},
      {R"({"t":7})", std::nullopt, "expected value at line 1 column 6"},
      {R"([0,null])", std::nullopt, "invalid type: integer `0`, expected variant identifier at line 1 column 2"},
      // Integers of the table's width only.
      {R"({"t":"UserSid","c":4294967295})", data::UserSid{4294967295u}},
      {R"({"t":"UserSid","c":4294967296})", std::nullopt,
       "invalid value: integer `4294967296`, expected u32 at line 1 column 29"},
      {R"({"t":"UserSid","c":-1})", std::nullopt, "invalid value: integer `-1`, expected u32 at line 1 column 21"},
      {R"({"t":"UserSid","c":1.0})", std::nullopt,
       "invalid type: floating point `1.0`, expected u32 at line 1 column 22"},
      {R"({"c":1.0,"t":"UserSid"})", std::nullopt, "invalid type: floating point `1.0`, expected u32 at line 1 column 23"},
      // Arrays of a fixed length.
      {R"({"t":"Config","c":["a",null]})", data::Config{{"a", std::nullopt}}},
      {R"({"t":"Config","c":["a"]})", std::nullopt, "invalid length 1, expected a tuple of size 2 at line 1 column 23"},
      {R"({"t":"Config","c":["a","b","c"]})", std::nullopt, "trailing characters at line 1 column 28"},
      {R"({"c":["a","b","c"],"t":"Config"})", std::nullopt,
       "invalid length 3, expected 2 elements in sequence at line 1 column 32"},
      {R"({"t":"RawMessage","c":[]})", data::RawMessage{}},
      {R"({"t":"RawMessage","c":[256]})", std::nullopt},
      {R"({"t":"RawMessage","c":"x"})", std::nullopt, "invalid type: string \"x\", expected a sequence at line 1 column 25"},
      // A string map keeps the last of a repeated key.
      {R"({"t":"Options","c":{"k":"1","k":"2"}})", data::Options{StringMap{{"k", "2"}}}},
      {R"({"c":{"k":"1","k":"2"},"t":"Options"})", data::Options{StringMap{{"k", "2"}}}},
      // What surrounds the value.
      {"", std::nullopt, "EOF while parsing a value at line 1 column 0"},
      {" \t\r\n", std::nullopt},
      {R"({"t":"Close"}x)", std::nullopt, "trailing characters at line 1 column 14"},
      {" \n {\"t\":\"Close\"} \n", data::Close{}},
      {"[]", std::nullopt, "invalid length 0, expected adjacently tagged enum Data at line 1 column 2"},
      {R"("Close")", std::nullopt, "invalid type: string \"Close\", expected adjacently tagged enum Data at line 1 column 7"},
      {"null", std::nullopt},
      {"{\"t\":\"Theme\",\"c\":\"\xff\"}", std::nullopt, "the frame is not valid UTF-8"},
      // Nesting: the outermost object is level 1; level 128 is refused on both routes. A whiteboard
      // event whose content comes before its tag keeps that content whole, so the arrays reach
      // level 127 (then the content is refused for what it is) or 128.
      {R"({"t":"Whiteboard","c":["w",{"c":)" + nested_arrays(124) + R"(,"t":"Clear"}]})", std::nullopt,
       "invalid type: sequence, expected unit variant CustomEvent::Clear at line 1 column 293"},
      {R"({"t":"Whiteboard","c":["w",{"c":)" + nested_arrays(125) + R"(,"t":"Clear"}]})", std::nullopt,
       "recursion limit exceeded at line 1 column 157"},
      {R"({"c":["w",{"c":)" + nested_arrays(125) + R"(,"t":"Clear"}],"t":"Whiteboard"})", std::nullopt},
      {nested_arrays(130), std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.frame.substr(0, 80));
    const auto result = decode_data_verbose(c.frame);
    if (c.expected) {
      ASSERT_TRUE(result.ok()) << result.error().text();
      EXPECT_EQ(result.value(), *c.expected);
    } else {
      ASSERT_FALSE(result.ok()) << encode_data(result.value());
      if (!c.error.empty()) {
        EXPECT_EQ(result.error().text(), c.error);
      }
      EXPECT_FALSE(decode_data(c.frame).has_value());
    }
  }
}

TEST(DataEnvelope, UnknownNameListsEveryVariant) {
  const auto result = decode_data_verbose(R"({"t":"close"})");
  ASSERT_FALSE(result.ok());
  const std::string& text = result.error().text();
  EXPECT_TRUE(text.starts_with("unknown variant `close`, expected one of `Login`, `ChatMessage`, "));
  EXPECT_TRUE(text.ends_with("`Whiteboard`, `ControlPermissionsRemoteModify` at line 1 column 12"));
}

TEST(DataEnvelope, EncodesCompactlyWithTheTagFirst) {
  EXPECT_EQ(encode_data(data::Close{}), R"({"t":"Close"})");
  EXPECT_EQ(encode_data(data::Close{}).size(), 13u);
  EXPECT_EQ(encode_data(data::NatType{}), R"({"t":"NatType","c":null})");
  EXPECT_EQ(encode_data(data::NatType{-1}), R"({"t":"NatType","c":-1})");
  EXPECT_EQ(encode_data(data::Config{{"a", std::nullopt}}), R"({"t":"Config","c":["a",null]})");
  EXPECT_EQ(encode_data(data::ChatMessage{"hi"}), R"({"t":"ChatMessage","c":{"text":"hi"}})");
  EXPECT_EQ(encode_data(data::Theme{"q\"\\\n\b\f\r\t\x01\x1f\x7f\xc3\xa9/"}),
            "{\"t\":\"Theme\",\"c\":\"q\\\"\\\\\\n\\b\\f\\r\\t\\u0001\\u001f\x7f\xc3\xa9/\"}");
  EXPECT_EQ(encode_data(data::OnlineStatus{std::pair<std::int64_t, bool>{-5, true}}),
            R"({"t":"OnlineStatus","c":[-5,true]})");
  EXPECT_EQ(encode_data(data::ConfirmedKey{std::pair<Bytes, Bytes>{{0, 255}, {}}}),
            R"({"t":"ConfirmedKey","c":[[0,255],[]]})");
}

// Every variant of the table: its name is written, and a default value reads back equal on both
// routes (the array form included).
TEST(DataEnvelope, EveryVariantRoundTripsByName) {
  auto for_each_variant = [](auto&& f) {
    [&]<std::size_t... I>(std::index_sequence<I...>) {
      (f(Data(std::in_place_index<I>)), ...);
    }(std::make_index_sequence<std::variant_size_v<Data::Variant>>{});
  };
  int count = 0;
  for_each_variant([&](const Data& value) {
    ++count;
    const std::string name(kDataVariantNames[value.index()]);
    SCOPED_TRACE(name);
    const std::string frame = encode_data(value);
    EXPECT_TRUE(frame.starts_with("{\"t\":\"" + name + "\""));
    ASSERT_EQ(decode_data(frame), value);
    if (frame.find(",\"c\":") != std::string::npos) {
      const std::string content = testing::content_of(frame);
      EXPECT_EQ(decode_data(testing::content_first(name, content)), value);
      EXPECT_EQ(decode_data("[\"" + name + "\"," + content + "]"), value);
    } else {
      EXPECT_EQ(decode_data("[\"" + name + "\",null]"), value);
    }
  });
  EXPECT_EQ(count, 61);
}

}  // namespace
}  // namespace marovane::ipc
