#include "protos/rendezvous_envelope.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "protos/tests/hex_test_util.h"

namespace vqx::protos {
namespace {

using test::hex;
using test::to_hex;

RendezvousEnvelope decoded(const std::string& input) {
  auto envelope = RendezvousEnvelope::merge_from(hex(input));
  EXPECT_TRUE(envelope.ok()) << (envelope.ok() ? "" : envelope.error().message);
  return envelope.ok() ? std::move(*envelope) : RendezvousEnvelope{};
}

TEST(RendezvousEnvelope, EncodesTheNatTestRequest) {
  EXPECT_EQ(to_hex(RendezvousEnvelope(NatTestRequest{3, {}}).write_to_bytes()), "A2 01 02 08 03");
  EXPECT_EQ(to_hex(RendezvousEnvelope(NatTestRequest{0, {}}).write_to_bytes()), "A2 01 00");
  EXPECT_EQ(to_hex(RendezvousEnvelope().write_to_bytes()), "");
}

TEST(RendezvousEnvelope, EmptyInputHoldsNoAlternative) {
  EXPECT_EQ(decoded("").alternative(), 0u);
}

TEST(RendezvousEnvelope, NegativeInt32TakesTenBytesBothWays) {
  const auto envelope = decoded("A2 01 0B 08 FF FF FF FF FF FF FF FF FF 01");
  ASSERT_NE(envelope.get<NatTestRequest>(), nullptr);
  EXPECT_EQ(envelope.get<NatTestRequest>()->serial, -1);
  EXPECT_EQ(to_hex(envelope.write_to_bytes()), "A2 01 0B 08 FF FF FF FF FF FF FF FF FF 01");
}

TEST(RendezvousEnvelope, RefusesMalformedInputAsAWhole) {
  const std::pair<std::string, std::string> cases[] = {
      {"int32 of 2^31", "A2 01 06 08 80 80 80 80 08"},
      {"int32 -1 in five bytes", "A2 01 06 08 FF FF FF FF 0F"},
      {"uint32 of 2^32", "CA 01 06 10 80 80 80 80 10"},
      {"text that is not UTF-8", "DA 01 04 0A 02 C3 28"},
      {"length one past the input", "A2 01 03 08 03"},
      {"nested length past the enclosing record", "A2 01 02 12 05 00"},
      {"end-group tag outside a group", "0C"},
      {"field number 0", "02 00"},
      {"wire type 6", "0E"},
      {"wire type 7", "0F"},
      {"truncated varint", "A2 01 02 08 80"},
      {"varint of 11 bytes", "08 80 80 80 80 80 80 80 80 80 80 00"},
      {"varint whose 10th byte is above 1", "08 FF FF FF FF FF FF FF FF FF 02"},
      {"tag longer than 5 bytes", "80 80 80 80 80 01"},
      {"group that never ends", "0B 08 01"},
      {"known record after a valid one, then garbage", "A2 01 00 0F"},
  };
  for (const auto& [name, input] : cases) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(RendezvousEnvelope::merge_from(hex(input)).ok());
  }
}

TEST(RendezvousEnvelope, BytesFieldTakesWhatATextFieldRefuses) {
  const auto envelope = decoded("CA 01 04 0A 02 C3 28");
  ASSERT_NE(envelope.get<KeyExchange>(), nullptr);
  EXPECT_EQ(envelope.get<KeyExchange>()->keys, (std::vector<Bytes>{{0xC3, 0x28}}));
}

TEST(RendezvousEnvelope, RepeatedAlternativeKeepsTheLastOnly) {
  // Two requests: the second, empty one wins and keeps nothing of the first.
  const auto twice = decoded("A2 01 02 08 05 A2 01 00");
  ASSERT_NE(twice.get<NatTestRequest>(), nullptr);
  EXPECT_EQ(twice.get<NatTestRequest>()->serial, 0);

  // A request then a response: only the response.
  const auto switched = decoded("A2 01 02 08 05 AA 01 02 08 07");
  EXPECT_EQ(switched.alternative(), 21u);
  ASSERT_NE(switched.get<NatTestResponse>(), nullptr);
  EXPECT_EQ(switched.get<NatTestResponse>()->port, 7);
}

TEST(RendezvousEnvelope, UnknownFieldsSurviveARoundTrip) {
  // Unknown entries of every kept wire type, at the top and inside the request, in arrival order.
  const std::string input =
      "A2 01 19 08 03 10 07 19 01 02 03 04 05 06 07 08 22 02 AA BB 2D 01 02 03 04 B8 01 01 "
      "F8 07 01 0A 00";
  const auto envelope = decoded(input);
  ASSERT_NE(envelope.get<NatTestRequest>(), nullptr);
  EXPECT_EQ(envelope.get<NatTestRequest>()->serial, 3);
  EXPECT_EQ(envelope.get<NatTestRequest>()->unknown_fields.size(), 5u);
  EXPECT_EQ(envelope.unknown_fields.size(), 2u);
  EXPECT_EQ(to_hex(envelope.write_to_bytes()), input);
}

TEST(RendezvousEnvelope, WrongWireTypeOnAnAlternativeIsKeptAsUnknown) {
  // Field 20 as a varint, and field 1 before a real alternative: both unknown, written back
  // after the alternative.
  const auto as_varint = decoded("A0 01 05");
  EXPECT_EQ(as_varint.alternative(), 0u);
  EXPECT_EQ(to_hex(as_varint.write_to_bytes()), "A0 01 05");

  const auto before_alternative = decoded("08 01 A2 01 00");
  EXPECT_EQ(before_alternative.alternative(), 20u);
  EXPECT_EQ(to_hex(before_alternative.write_to_bytes()), "A2 01 00 08 01");
}

TEST(RendezvousEnvelope, GroupsAreSkippedAndNotWrittenBack) {
  // A group holding a varint and a nested group, closed by end-group tags of other numbers.
  const auto envelope = decoded("0B 08 01 13 1C 7C A2 01 00");
  EXPECT_EQ(envelope.alternative(), 20u);
  EXPECT_TRUE(envelope.unknown_fields.empty());
  EXPECT_EQ(to_hex(envelope.write_to_bytes()), "A2 01 00");
}

TEST(RendezvousEnvelope, NestingDepthStopsAtOneHundred) {
  // The outermost skipped group counts for nothing, each group inside it for one.
  auto nested_groups = [](int inner) {
    Bytes input(1 + inner, 0x0B);
    input.insert(input.end(), 1 + inner, 0x0C);
    return input;
  };
  EXPECT_TRUE(RendezvousEnvelope::merge_from(nested_groups(100)).ok());
  EXPECT_FALSE(RendezvousEnvelope::merge_from(nested_groups(101)).ok());
}

TEST(RendezvousEnvelope, AlternativesAreNamedByFieldNumber) {
  // Two alternatives carry the same record type and stay apart.
  RendezvousEnvelope envelope;
  envelope.set_field<26>(WrappedString{"x", {}});
  EXPECT_EQ(envelope.alternative(), 26u);
  EXPECT_EQ(envelope.get_field<17>(), nullptr);
  EXPECT_EQ(to_hex(envelope.write_to_bytes()), "D2 01 03 0A 01 78");

  const auto other = decoded("8A 01 03 0A 01 78");
  EXPECT_EQ(other.alternative(), 17u);
  ASSERT_NE(other.get_field<17>(), nullptr);
  EXPECT_EQ(other.get_field<17>()->value, "x");

  envelope.set(HttpProxyRequest{});  // setting another alternative replaces the one held
  EXPECT_EQ(envelope.alternative(), 27u);
  EXPECT_EQ(envelope.get_field<26>(), nullptr);
}

}  // namespace
}  // namespace vqx::protos
