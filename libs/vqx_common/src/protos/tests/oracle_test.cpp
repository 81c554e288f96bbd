// Checks our coder against the stock protobuf runtime built from rendezvous.proto: every
// alternative we write, with every field set, must parse there as the same alternative, and what
// the stock runtime writes back must decode to the very record we started from.
#include <cstdint>
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "protos/record_coder.h"
#include "protos/rendezvous_envelope.h"
#include "rendezvous.pb.h"

namespace vqx::protos {
namespace {

// A number that no record's table uses, for an unknown entry in every record.
constexpr std::uint32_t kUnknownNumber = 100;

template <Record R>
void fill(R& record, std::uint32_t seed);

template <class T>
void fill_value(T& value, std::uint32_t seed) {
  if constexpr (std::is_same_v<T, std::int32_t>) {
    value = -static_cast<std::int32_t>(seed * 1000 + 7);  // negative: the ten-byte form
  } else if constexpr (std::is_same_v<T, std::uint32_t>) {
    value = 0xFFFFFFF0u - seed;  // above INT32_MAX
  } else if constexpr (std::is_same_v<T, std::int64_t>) {
    value = -static_cast<std::int64_t>(seed) * 1'000'000'000'000;
  } else if constexpr (std::is_same_v<T, bool>) {
    value = true;
  } else if constexpr (std::is_same_v<T, std::string>) {
    value = "t" + std::to_string(seed) + "\xC3\xA9";
  } else if constexpr (std::is_same_v<T, Bytes>) {
    value = {0x00, static_cast<std::uint8_t>(seed), 0xFF};  // not UTF-8: a text field would refuse it
  } else {
    fill(value, seed + 1);
  }
}

template <class T>
void fill_field(T& value, std::uint32_t seed) {
  if constexpr (coder::IsOptional<T>::value) {
    fill_value(value.emplace(), seed);
  } else if constexpr (coder::IsVector<T>::value && !std::is_same_v<T, Bytes>) {
    value.resize(2);  // a filled element and one at its defaults
    fill_value(value[0], seed);
  } else {
    fill_value(value, seed);
  }
}

template <std::size_t I, class V>
void fill_oneof(V& choice, std::size_t chosen, std::uint32_t seed) {
  if constexpr (I < std::variant_size_v<V>) {
    if (I == chosen) {
      auto& member = choice.template emplace<I>();
      fill_value(member.value, seed);
    } else {
      fill_oneof<I + 1>(choice, chosen, seed);
    }
  }
}

template <Record R>
void fill(R& record, std::uint32_t seed) {
  std::apply(
      [&](const auto&... entry) {
        auto one = [&](const auto& e) {
          if constexpr (coder::IsOneofEntry<std::decay_t<decltype(e)>>::value) {
            using V = std::decay_t<decltype(record.*e.member)>;
            fill_oneof<1>(record.*e.member, 1 + seed % (std::variant_size_v<V> - 1), seed);
          } else {
            fill_field(record.*e.member, seed * 31 + e.number);
          }
        };
        (one(entry), ...);
      },
      RecordTable<R>::fields);
  record.unknown_fields.push_back({kUnknownNumber, wire::WireType::Varint, seed, {}});
}

template <std::size_t I = 1>
void check_every_alternative() {
  if constexpr (I < std::variant_size_v<RendezvousEnvelope::Message>) {
    for (std::uint32_t seed : {1u, 2u}) {  // two seeds reach both members of each oneof
      RendezvousEnvelope ours;
      auto& member = ours.message.emplace<I>();
      fill(member.value, seed);
      SCOPED_TRACE("alternative " + std::to_string(ours.alternative()));

      const Bytes written = ours.write_to_bytes();
      oracle::RendezvousEnvelope theirs;
      ASSERT_TRUE(theirs.ParseFromArray(written.data(), static_cast<int>(written.size())));
      EXPECT_EQ(static_cast<std::uint32_t>(theirs.message_case()), ours.alternative());

      const std::string rewritten = theirs.SerializeAsString();
      const auto back = RendezvousEnvelope::merge_from(
          std::span(reinterpret_cast<const std::uint8_t*>(rewritten.data()), rewritten.size()));
      ASSERT_TRUE(back.ok()) << back.error().message;
      EXPECT_EQ(*back, ours);
    }
    check_every_alternative<I + 1>();
  }
}

TEST(RendezvousOracle, StockRuntimeReadsEveryAlternativeWeWrite) { check_every_alternative(); }

TEST(RendezvousOracle, WeReadWhatTheStockRuntimeWrites) {
  oracle::RendezvousEnvelope theirs;
  auto* request = theirs.mutable_http_proxy_request();
  request->set_method("POST");
  request->set_path("/api/login");
  auto* header = request->add_headers();
  header->set_name("Content-Type");
  header->set_value("application/json");
  request->set_body(std::string("{\"a\":1}\0", 8));
  const std::string written = theirs.SerializeAsString();

  const auto ours =
      RendezvousEnvelope::merge_from(std::span(reinterpret_cast<const std::uint8_t*>(written.data()), written.size()));
  ASSERT_TRUE(ours.ok());
  const auto* read = ours->get<HttpProxyRequest>();
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->method, "POST");
  EXPECT_EQ(read->path, "/api/login");
  ASSERT_EQ(read->headers.size(), 1u);
  EXPECT_EQ(read->headers[0].name, "Content-Type");
  EXPECT_EQ(read->headers[0].value, "application/json");
  EXPECT_EQ(read->body.size(), 8u);
  // Plain fields in number order and no oneof: our writing is byte for byte the stock one.
  const Bytes ours_written = ours->write_to_bytes();
  EXPECT_EQ(std::string(ours_written.begin(), ours_written.end()), written);
}

}  // namespace
}  // namespace vqx::protos
