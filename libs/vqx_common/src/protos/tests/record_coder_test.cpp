#include "protos/record_coder.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "protos/rendezvous_envelope.h"
#include "protos/tests/hex_test_util.h"

namespace vqx::protos {
namespace {

using test::hex;
using test::to_hex;

struct EncodeCase {
  std::string name;
  Bytes written;
  bool reads_back_equal;
  std::string expected;
};

template <class R>
EncodeCase row(std::string name, const R& record, std::string expected) {
  const Bytes written = encode_record(record);
  const auto read = decode_record<R>(written);
  return {std::move(name), written, read.ok() && *read == record, std::move(expected)};
}

Bytes text_bytes(std::string_view text) { return Bytes(text.begin(), text.end()); }

TEST(RecordCoder, WritesTheFormsPeersExpect) {
  RendezvousMessage11 oneof_after_plain;
  oneof_after_plain.field12 = "a";
  oneof_after_plain.choice = OneofMember<6, bool>{true};

  RendezvousMessage11 oneof_int_at_default;
  oneof_int_at_default.choice = OneofMember<5, std::int32_t>{0};
  RendezvousMessage11 oneof_bool_at_default;
  oneof_bool_at_default.choice = OneofMember<6, bool>{false};

  RendezvousMessage19 oneof_empty_bytes;
  oneof_empty_bytes.field1 = {0x01};
  oneof_empty_bytes.choice = OneofMember<5, Bytes>{};

  RendezvousMessage09 present_empty_wrapper;
  present_empty_wrapper.field9 = WrappedString{};

  RendezvousMessage07 unknown_after_known;
  unknown_after_known.field2 = true;
  unknown_after_known.unknown_fields.push_back({1, wire::WireType::Varint, 5, {}});

  HttpProxyRequest request;
  request.method = "GET";
  request.path = "/";
  request.headers = {{"a", "1", {}}, {"b", "2", {}}};

  HttpProxyResponse response;
  response.body = text_bytes("x");

  const std::vector<EncodeCase> cases = {
      row("int32", NatTestRequest{3, {}}, "08 03"),
      row("int32 at its default", NatTestRequest{0, {}}, ""),
      row("negative int32", NatTestRequest{-1, {}}, "08 FF FF FF FF FF FF FF FF FF 01"),
      row("negative int64", WrappedInt64{-1, {}}, "08 FF FF FF FF FF FF FF FF FF 01"),
      row("key exchange answer, version 0", KeyExchange{{{0xAA, 0xBB}, {0xCC}}, 0, {}, {}}, "0A 02 AA BB 0A 01 CC"),
      row("key exchange answer, version 1", KeyExchange{{{0xAA, 0xBB}, {0xCC}}, 1, {}, {}},
          "0A 02 AA BB 0A 01 CC 10 01"),
      row("headers in list order, no empty body", request,
          "0A 03 47 45 54 12 01 2F 1A 06 0A 01 61 12 01 31 1A 06 0A 01 62 12 01 32"),
      row("status 0 and no error text stay off the wire", response, "1A 01 78"),
      row("oneof member after the plain fields", oneof_after_plain, "62 01 61 30 01"),
      row("oneof int32 at its default", oneof_int_at_default, "28 00"),
      row("oneof bool at its default", oneof_bool_at_default, "30 00"),
      row("oneof empty bytes", oneof_empty_bytes, "0A 01 01 2A 00"),
      row("present empty nested record", present_empty_wrapper, "4A 00"),
      row("empty element of a repeated text", RendezvousMessage14{0, {""}, {}}, "12 00"),
      row("nested record present with defaults", NatTestResponse{0, RendezvousMessage14{}, {}}, "12 00"),
      row("unknown fields after the known ones", unknown_after_known, "10 01 08 05"),
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(to_hex(c.written), c.expected);
    EXPECT_TRUE(c.reads_back_equal);
  }
}

TEST(RecordCoder, ReadsWhatItDoesNotKnowIntoTheRecordsStore) {
  // A record with a field it has no row for, plus a known number with the wrong wire type.
  const auto read = decode_record<RendezvousMessage07>(hex("08 05 10 01 12 01 07"));
  ASSERT_TRUE(read.ok());
  EXPECT_TRUE(read->field2);
  ASSERT_EQ(read->unknown_fields.size(), 2u);
  EXPECT_EQ(read->unknown_fields[0], (UnknownField{1, wire::WireType::Varint, 5, {}}));
  EXPECT_EQ(read->unknown_fields[1], (UnknownField{2, wire::WireType::LengthDelimited, 0, {0x07}}));
}

TEST(RecordCoder, BoolFromAnyNonZeroVarintIsWrittenBackAsOne) {
  const auto read = decode_record<RendezvousMessage07>(hex("10 02"));
  ASSERT_TRUE(read.ok());
  EXPECT_TRUE(read->field2);
  EXPECT_EQ(to_hex(encode_record(*read)), "10 01");
}

TEST(RecordCoder, LaterOneofMemberReplacesTheEarlierOne) {
  const auto read = decode_record<RendezvousMessage11>(hex("28 01 30 01"));
  ASSERT_TRUE(read.ok());
  EXPECT_EQ(read->choice, (decltype(read->choice)(OneofMember<6, bool>{true})));
}

TEST(RecordCoder, NestedRecordArrivingTwiceKeepsOnlyTheSecond) {
  // Field 2 twice: first with a text entry, then with only field 1.
  const auto read = decode_record<NatTestResponse>(hex("12 04 12 02 61 62 12 02 08 01"));
  ASSERT_TRUE(read.ok());
  ASSERT_TRUE(read->field2.has_value());
  EXPECT_EQ(*read->field2, (RendezvousMessage14{1, {}, {}}));
}

}  // namespace
}  // namespace vqx::protos
