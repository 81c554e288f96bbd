#pragma once

// The rendezvous records that the daemon neither builds nor reads. They are decoded and written
// in full so that an envelope carrying one survives a round trip unchanged. Their fields carry
// no meaning here and are named by number.

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "protos/field_table.h"

namespace vqx::protos {

struct WrappedInt64 {
  std::int64_t value = 0;
  UnknownFields unknown_fields;
  bool operator==(const WrappedInt64&) const = default;
};

struct WrappedString {
  std::string value;
  UnknownFields unknown_fields;
  bool operator==(const WrappedString&) const = default;
};

struct RendezvousMessage06 {
  std::string field1;
  std::int32_t field2 = 0;
  UnknownFields unknown_fields;
  bool operator==(const RendezvousMessage06&) const = default;
};

struct RendezvousMessage07 {
  bool field2 = false;
  UnknownFields unknown_fields;
  bool operator==(const RendezvousMessage07&) const = default;
};

struct RendezvousMessage08 {
  std::string field1;
  std::int32_t field2 = 0;
  std::string field3;
  std::int32_t field4 = 0;
  std::string field5;
  std::string field6;
  std::int32_t field7 = 0;
  bool field8 = false;
  std::int32_t field9 = 0;
  Bytes field10;
  std::string field11;
  std::string field12;
  UnknownFields unknown_fields;
  bool operator==(const RendezvousMessage08&) const = default;
};

struct RendezvousMessage09 {
  Bytes field1;
  std::string field2;
  std::int32_t field3 = 0;
  std::int32_t field4 = 0;
  bool field5 = false;
  std::int32_t field6 = 0;
  Bytes field7;
  std::optional<WrappedInt64> field8;
  std::optional<WrappedString> field9;
  std::string field10;
  UnknownFields unknown_fields;
  bool operator==(const RendezvousMessage09&) const = default;
};

struct RendezvousMessage10 {
  Bytes field1;
  std::string field2;
  std::string field3;
  std::int32_t field4 = 0;
  std::string field5;
  std::int32_t field6 = 0;
  Bytes field7;
  std::string field8;
  UnknownFields unknown_fields;
  bool operator==(const RendezvousMessage10&) const = default;
};

struct RendezvousMessage11 {
  Bytes field1;
  Bytes field2;
  std::int32_t field3 = 0;
  std::string field4;
  std::variant<std::monostate, OneofMember<5, std::int32_t>, OneofMember<6, bool>> choice;
  std::string field7;
  std::int32_t field8 = 0;
  bool field9 = false;
  std::int32_t field10 = 0;
  Bytes field11;
  std::string field12;
  UnknownFields unknown_fields;
  bool operator==(const RendezvousMessage11&) const = default;
};

struct RendezvousMessage12 {
  Bytes field1;
  std::string field2;
  Bytes field3;
  std::optional<WrappedInt64> field4;
  std::optional<WrappedString> field5;
  UnknownFields unknown_fields;
  bool operator==(const RendezvousMessage12&) const = default;
};

struct RendezvousMessage13 {
  Bytes field1;
  Bytes field2;
  std::string field3;
  std::string field4;
  std::string field5;
  Bytes field6;
  UnknownFields unknown_fields;
  bool operator==(const RendezvousMessage13&) const = default;
};

struct RendezvousMessage15 {
  std::string field1;
  Bytes field2;
  Bytes field3;
  std::string field4;
  bool field5 = false;
  UnknownFields unknown_fields;
  bool operator==(const RendezvousMessage15&) const = default;
};

struct RendezvousMessage16 {
  std::int32_t field1 = 0;
  std::int32_t field2 = 0;
  UnknownFields unknown_fields;
  bool operator==(const RendezvousMessage16&) const = default;
};

struct RendezvousMessage18 {
  std::string field1;
  std::string field2;
  Bytes field3;
  std::string field4;
  bool field5 = false;
  std::string field6;
  std::int32_t field7 = 0;
  std::string field8;
  std::optional<WrappedInt64> field9;
  std::optional<WrappedString> field10;
  std::string field11;
  UnknownFields unknown_fields;
  bool operator==(const RendezvousMessage18&) const = default;
};

struct RendezvousMessage19 {
  Bytes field1;
  std::string field2;
  std::string field3;
  std::variant<std::monostate, OneofMember<4, std::string>, OneofMember<5, Bytes>> choice;
  std::string field6;
  std::string field7;
  std::int32_t field9 = 0;
  Bytes field10;
  std::int32_t field11 = 0;
  std::string field12;
  UnknownFields unknown_fields;
  bool operator==(const RendezvousMessage19&) const = default;
};

struct RendezvousMessage22 {
  std::string field1;
  std::string field2;
  std::string field3;
  std::string field4;
  std::string field5;
  std::string field6;
  std::string field7;
  UnknownFields unknown_fields;
  bool operator==(const RendezvousMessage22&) const = default;
};

struct RendezvousMessage23 {
  std::string field1;
  std::vector<std::string> field2;
  UnknownFields unknown_fields;
  bool operator==(const RendezvousMessage23&) const = default;
};

struct RendezvousMessage24 {
  Bytes field1;
  UnknownFields unknown_fields;
  bool operator==(const RendezvousMessage24&) const = default;
};

struct RendezvousMessage29 {
  std::string field1;
  Bytes field2;
  std::string field3;
  std::string field4;
  UnknownFields unknown_fields;
  bool operator==(const RendezvousMessage29&) const = default;
};

template <>
struct RecordTable<WrappedInt64> {
  static constexpr auto fields = std::make_tuple(field(1, &WrappedInt64::value));
};
template <>
struct RecordTable<WrappedString> {
  static constexpr auto fields = std::make_tuple(field(1, &WrappedString::value));
};
template <>
struct RecordTable<RendezvousMessage06> {
  using R = RendezvousMessage06;
  static constexpr auto fields = std::make_tuple(field(1, &R::field1), field(2, &R::field2));
};
template <>
struct RecordTable<RendezvousMessage07> {
  static constexpr auto fields = std::make_tuple(field(2, &RendezvousMessage07::field2));
};
template <>
struct RecordTable<RendezvousMessage08> {
  using R = RendezvousMessage08;
  static constexpr auto fields =
      std::make_tuple(field(1, &R::field1), field(2, &R::field2), field(3, &R::field3), field(4, &R::field4),
                      field(5, &R::field5), field(6, &R::field6), field(7, &R::field7), field(8, &R::field8),
                      field(9, &R::field9), field(10, &R::field10), field(11, &R::field11), field(12, &R::field12));
};
template <>
struct RecordTable<RendezvousMessage09> {
  using R = RendezvousMessage09;
  static constexpr auto fields =
      std::make_tuple(field(1, &R::field1), field(2, &R::field2), field(3, &R::field3), field(4, &R::field4),
                      field(5, &R::field5), field(6, &R::field6), field(7, &R::field7), field(8, &R::field8),
                      field(9, &R::field9), field(10, &R::field10));
};
template <>
struct RecordTable<RendezvousMessage10> {
  using R = RendezvousMessage10;
  static constexpr auto fields =
      std::make_tuple(field(1, &R::field1), field(2, &R::field2), field(3, &R::field3), field(4, &R::field4),
                      field(5, &R::field5), field(6, &R::field6), field(7, &R::field7), field(8, &R::field8));
};
template <>
struct RecordTable<RendezvousMessage11> {
  using R = RendezvousMessage11;
  static constexpr auto fields =
      std::make_tuple(field(1, &R::field1), field(2, &R::field2), field(3, &R::field3), field(4, &R::field4),
                      oneof(&R::choice), field(7, &R::field7), field(8, &R::field8), field(9, &R::field9),
                      field(10, &R::field10), field(11, &R::field11), field(12, &R::field12));
};
template <>
struct RecordTable<RendezvousMessage12> {
  using R = RendezvousMessage12;
  static constexpr auto fields = std::make_tuple(field(1, &R::field1), field(2, &R::field2), field(3, &R::field3),
                                                 field(4, &R::field4), field(5, &R::field5));
};
template <>
struct RecordTable<RendezvousMessage13> {
  using R = RendezvousMessage13;
  static constexpr auto fields = std::make_tuple(field(1, &R::field1), field(2, &R::field2), field(3, &R::field3),
                                                 field(4, &R::field4), field(5, &R::field5), field(6, &R::field6));
};
template <>
struct RecordTable<RendezvousMessage15> {
  using R = RendezvousMessage15;
  static constexpr auto fields = std::make_tuple(field(1, &R::field1), field(2, &R::field2), field(3, &R::field3),
                                                 field(4, &R::field4), field(5, &R::field5));
};
template <>
struct RecordTable<RendezvousMessage16> {
  using R = RendezvousMessage16;
  static constexpr auto fields = std::make_tuple(field(1, &R::field1), field(2, &R::field2));
};
template <>
struct RecordTable<RendezvousMessage18> {
  using R = RendezvousMessage18;
  static constexpr auto fields =
      std::make_tuple(field(1, &R::field1), field(2, &R::field2), field(3, &R::field3), field(4, &R::field4),
                      field(5, &R::field5), field(6, &R::field6), field(7, &R::field7), field(8, &R::field8),
                      field(9, &R::field9), field(10, &R::field10), field(11, &R::field11));
};
template <>
struct RecordTable<RendezvousMessage19> {
  using R = RendezvousMessage19;
  static constexpr auto fields =
      std::make_tuple(field(1, &R::field1), field(2, &R::field2), field(3, &R::field3), oneof(&R::choice),
                      field(6, &R::field6), field(7, &R::field7), field(9, &R::field9), field(10, &R::field10),
                      field(11, &R::field11), field(12, &R::field12));
};
template <>
struct RecordTable<RendezvousMessage22> {
  using R = RendezvousMessage22;
  static constexpr auto fields =
      std::make_tuple(field(1, &R::field1), field(2, &R::field2), field(3, &R::field3), field(4, &R::field4),
                      field(5, &R::field5), field(6, &R::field6), field(7, &R::field7));
};
template <>
struct RecordTable<RendezvousMessage23> {
  using R = RendezvousMessage23;
  static constexpr auto fields = std::make_tuple(field(1, &R::field1), field(2, &R::field2));
};
template <>
struct RecordTable<RendezvousMessage24> {
  static constexpr auto fields = std::make_tuple(field(1, &RendezvousMessage24::field1));
};
template <>
struct RecordTable<RendezvousMessage29> {
  using R = RendezvousMessage29;
  static constexpr auto fields =
      std::make_tuple(field(1, &R::field1), field(2, &R::field2), field(3, &R::field3), field(4, &R::field4));
};

}  // namespace vqx::protos
