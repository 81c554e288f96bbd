#pragma once

#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

#include "protos/wire_format.h"

namespace vqx::protos {

using Bytes = std::vector<std::uint8_t>;

// Why a byte string is not a valid record. No caller tells one failure from another; the text
// may be passed on inside a caller's own error.
struct DecodeError {
  std::string message;
  bool operator==(const DecodeError&) const = default;
};

// A field the decoder did not recognise, kept so that writing the record back loses nothing.
// Varint, 64-bit and 32-bit values sit in `value`, length-delimited ones in `bytes`.
struct UnknownField {
  std::uint32_t number = 0;
  wire::WireType type = wire::WireType::Varint;
  std::uint64_t value = 0;
  Bytes bytes;

  bool operator==(const UnknownField&) const = default;
};
using UnknownFields = std::vector<UnknownField>;

// One member of a record's oneof, named by its field number: two members of one type (the
// envelope's two text wrappers) stay two distinct members.
template <std::uint32_t Number, class T>
struct OneofMember {
  static constexpr std::uint32_t number = Number;
  using Type = T;
  T value{};

  bool operator==(const OneofMember&) const = default;
};

// Field tables. Every record specialises RecordTable with a tuple `fields` of its entries in
// ascending field number; the coder reads the field's kind and label from the member's type:
//   std::int32_t, std::uint32_t, std::int64_t, bool, std::string (text), Bytes  - single
//   std::optional<Record>                                                      - optional record
//   std::vector<std::string>, std::vector<Bytes>, std::vector<Record>          - repeated
// and a oneof is a std::variant of std::monostate and OneofMember alternatives.
template <class R>
struct RecordTable;

template <class R>
concept Record = requires(R record) {
  RecordTable<R>::fields;
  record.unknown_fields;
};

template <class R, class T>
struct FieldEntry {
  std::uint32_t number;
  T R::*member;
};

template <class R, class V>
struct OneofEntry {
  V R::*member;
};

template <class R, class T>
constexpr FieldEntry<R, T> field(std::uint32_t number, T R::*member) {
  return {number, member};
}

template <class R, class V>
constexpr OneofEntry<R, V> oneof(V R::*member) {
  return {member};
}

}  // namespace vqx::protos
