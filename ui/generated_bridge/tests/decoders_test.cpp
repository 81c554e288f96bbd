#include <gtest/gtest.h>

#include "generated_bridge/bridge_errors.h"
#include "generated_bridge/marovane_decoders.h"

namespace marovane::bridge {
namespace {

using D = MarovaneDecoders;

TypedList bytes(std::vector<std::uint8_t> values) {
  return TypedList::copyOf(ElementKind::Uint8, values.data(), values.size());
}

std::string refusal(const std::function<void()>& decode) {
  try {
    decode();
  } catch (const WireTypeError& error) {
    return error.what();
  }
  return "accepted";
}

TEST(BridgeDecoders, ScalarDecodersCheckTheirType) {
  EXPECT_EQ(D::_wire2api_String(PortValue("x")), QStringLiteral("x"));
  EXPECT_EQ(D::_wire2api_opt_String(PortValue()), std::nullopt);
  EXPECT_EQ(D::_wire2api_opt_box_autoadd_bool(PortValue(true)), true);
  EXPECT_EQ(D::_wire2api_opt_box_autoadd_i32(PortValue()), std::nullopt);
  EXPECT_EQ(D::_wire2api_i64(PortValue(std::int64_t{1} << 40)), std::int64_t{1} << 40);
  EXPECT_EQ(D::_wire2api_usize(PortValue(12)), 12u);
  EXPECT_EQ(D::_wire2api_f64(PortValue(0.25)), 0.25);
  EXPECT_NO_THROW(D::_wire2api_unit(PortValue(PortList{PortValue(1)})));

  EXPECT_EQ(refusal([] { D::_wire2api_f64(PortValue(3)); }), "expected real number but got integer");
  EXPECT_EQ(refusal([] { D::_wire2api_bool(PortValue(1)); }), "expected bool but got integer");
  EXPECT_EQ(refusal([] { D::_wire2api_String(PortValue()); }), "expected text but got null");
  EXPECT_EQ(refusal([] { D::_wire2api_i32(PortValue(std::int64_t{1} << 31)); }),
            "integer 2147483648 does not fit in 32 bits");
  EXPECT_EQ(refusal([] { D::_wire2api_usize(PortValue(-1)); }), "negative size -1");
}

TEST(BridgeDecoders, TextListsRefuseANonTextElementOnlyWhenItIsRead) {
  WireStringList list = D::_wire2api_StringList(PortValue(PortList{PortValue("a"), PortValue(5)}));
  EXPECT_EQ(list.size(), 2u);
  EXPECT_EQ(list.at(0), QStringLiteral("a"));
  EXPECT_THROW(list.at(1), WireTypeError);
  EXPECT_THROW(list.toStringList(), WireTypeError);
  EXPECT_THROW(D::_wire2api_StringList(PortValue("a")), WireTypeError);
}

TEST(BridgeDecoders, IntegerListsComeAsInt32TypedLists) {
  std::int32_t values[] = {90, 30};
  auto decoded = D::_wire2api_opt_int_32_list(PortValue(TypedList::copyOf(ElementKind::Int32, values, 2)));
  EXPECT_EQ(decoded, (QList<std::int32_t>{90, 30}));
  EXPECT_EQ(D::_wire2api_opt_int_32_list(PortValue()), std::nullopt);
  EXPECT_THROW(D::_wire2api_opt_int_32_list(PortValue(bytes({1}))), WireTypeError);
}

TEST(BridgeDecoders, SessionStreamItems) {
  struct Case {
    const char* name;
    PortList payload;
    EventToUI item;
  };
  const Case cases[] = {
      {"close is just text", {PortValue(0), PortValue("close")}, EventToUI_Event{QStringLiteral("close")}},
      {"frame ready", {PortValue(1), PortValue(2)}, EventToUI_Rgba{2}},
      {"pixel-buffer texture", {PortValue(2), PortValue(0), PortValue(false)}, EventToUI_Texture{0, false}},
      {"cursor",
       {PortValue(3), PortValue("c1"), PortValue(1), PortValue(2), PortValue(1), PortValue(1), bytes({1, 2, 3, 4})},
       EventToUI_Cursor{QStringLiteral("c1"), 1, 2, 1, 1, QByteArray("\x01\x02\x03\x04", 4)}},
  };
  for (const auto& c : cases) EXPECT_EQ(D::_wire2api_event_to_ui(PortValue(c.payload)), c.item) << c.name;

  EXPECT_EQ(refusal([] { D::_wire2api_event_to_ui(PortValue(PortList{PortValue(4)})); }), "unreachable");
  EXPECT_EQ(refusal([] { D::_wire2api_event_to_ui(PortValue(PortList{PortValue(2), PortValue(0)})); }),
            "index 2 out of range for a list of 2");
  EXPECT_EQ(refusal([] {
              D::_wire2api_event_to_ui(PortValue(PortList{PortValue(3), PortValue("c"), PortValue(0), PortValue(0),
                                                          PortValue(1), PortValue(1),
                                                          PortValue(PortList{PortValue(1)})}));
            }),
            "expected typed list but got list");
}

TEST(BridgeDecoders, CursorShapesHaveExactlyFiveElements) {
  PortList shape{PortValue(1), PortValue(2), PortValue(1), PortValue(1), PortValue(bytes({9, 9, 9, 9}))};
  EXPECT_EQ(D::_wire2api_opt_box_autoadd_cursor_shape(PortValue(shape)),
            (CursorShape{1, 2, 1, 1, QByteArray("\x09\x09\x09\x09", 4)}));
  EXPECT_EQ(D::_wire2api_opt_box_autoadd_cursor_shape(PortValue()), std::nullopt);
  PortList six{PortValue(1), PortValue(2), PortValue(1), PortValue(1), PortValue(bytes({})), PortValue(0)};
  EXPECT_EQ(refusal([&] { D::_wire2api_cursor_shape(PortValue(six)); }),
            "unexpected arr length: expect 5 but see 6");
  std::int8_t signedBytes[] = {1};
  EXPECT_EQ(refusal([&] {
              D::_wire2api_cursor_shape(PortValue(PortList{PortValue(0), PortValue(0), PortValue(1), PortValue(1),
                                                           TypedList::copyOf(ElementKind::Int8, signedBytes, 1)}));
            }),
            "expected a typed list of uint8 but got one of int8");
}

}  // namespace
}  // namespace marovane::bridge
