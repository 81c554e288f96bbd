#pragma once

// The table-driven coder of the rendezvous records. It writes and reads exactly the forms the
// protocol's peers rely on: plain fields in ascending number, then a set oneof member (even at
// its default), then the unknown fields; a nested record that arrives again replaces the earlier
// one; out-of-range int32 and uint32 values and bad text fail the decoding; groups are skipped.

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "base/result.h"
#include "protos/field_table.h"
#include "protos/wire_format.h"

namespace vqx::protos {

namespace coder {

using wire::WireType;

// Sizes of the nested records of one encoding, in the order the writer meets them, so that the
// write pass never measures a record twice.
using SizeList = std::vector<std::size_t>;

struct DecodeContext {
  std::string error;
  bool fail(const char* message) {
    if (error.empty()) error = message;
    return false;
  }
};

template <class T>
struct ValueCodec;

template <class T>
concept SingleValue = requires { ValueCodec<T>::type; };

template <Record R>
std::size_t record_size(const R& record, SizeList& sizes);
template <Record R>
void write_record(const R& record, wire::Writer& out, const SizeList& sizes, std::size_t& cursor);
template <Record R>
bool read_record(wire::Reader& in, R& record, int depth, DecodeContext& context);

template <>
struct ValueCodec<std::int32_t> {
  static constexpr WireType type = WireType::Varint;
  static bool is_default(std::int32_t v) { return v == 0; }
  // Negative values travel as their 64-bit sign extension, ten bytes long.
  static std::uint64_t bits(std::int32_t v) { return static_cast<std::uint64_t>(static_cast<std::int64_t>(v)); }
  static std::size_t size(std::int32_t v, SizeList&) { return wire::varint_size(bits(v)); }
  static void write(std::int32_t v, wire::Writer& out, const SizeList&, std::size_t&) { out.varint(bits(v)); }
  static bool read(wire::Reader& in, std::int32_t& v, int, DecodeContext& context) {
    std::uint64_t raw;
    if (!in.varint64(raw)) return context.fail("truncated or over-long varint");
    const auto wide = static_cast<std::int64_t>(raw);
    if (wide < INT32_MIN || wide > INT32_MAX) return context.fail("int32 value out of range");
    v = static_cast<std::int32_t>(wide);
    return true;
  }
};

template <>
struct ValueCodec<std::uint32_t> {
  static constexpr WireType type = WireType::Varint;
  static bool is_default(std::uint32_t v) { return v == 0; }
  static std::size_t size(std::uint32_t v, SizeList&) { return wire::varint_size(v); }
  static void write(std::uint32_t v, wire::Writer& out, const SizeList&, std::size_t&) { out.varint(v); }
  static bool read(wire::Reader& in, std::uint32_t& v, int, DecodeContext& context) {
    std::uint64_t raw;
    if (!in.varint64(raw)) return context.fail("truncated or over-long varint");
    if (raw > UINT32_MAX) return context.fail("uint32 value out of range");
    v = static_cast<std::uint32_t>(raw);
    return true;
  }
};

template <>
struct ValueCodec<std::int64_t> {
  static constexpr WireType type = WireType::Varint;
  static bool is_default(std::int64_t v) { return v == 0; }
  static std::size_t size(std::int64_t v, SizeList&) { return wire::varint_size(static_cast<std::uint64_t>(v)); }
  static void write(std::int64_t v, wire::Writer& out, const SizeList&, std::size_t&) {
    out.varint(static_cast<std::uint64_t>(v));
  }
  static bool read(wire::Reader& in, std::int64_t& v, int, DecodeContext& context) {
    std::uint64_t raw;
    if (!in.varint64(raw)) return context.fail("truncated or over-long varint");
    v = static_cast<std::int64_t>(raw);
    return true;
  }
};

template <>
struct ValueCodec<bool> {
  static constexpr WireType type = WireType::Varint;
  static bool is_default(bool v) { return !v; }
  static std::size_t size(bool, SizeList&) { return 1; }
  static void write(bool v, wire::Writer& out, const SizeList&, std::size_t&) { out.varint(v ? 1 : 0); }
  static bool read(wire::Reader& in, bool& v, int, DecodeContext& context) {
    std::uint64_t raw;
    if (!in.varint64(raw)) return context.fail("truncated or over-long varint");
    v = raw != 0;
    return true;
  }
};

inline bool read_length_delimited(wire::Reader& in, std::span<const std::uint8_t>& bytes, DecodeContext& context) {
  std::uint32_t length;
  if (!in.varint32(length)) return context.fail("truncated or over-long length");
  if (!in.bytes(length, bytes)) return context.fail("length runs past the end of the message");
  return true;
}

template <>
struct ValueCodec<std::string> {
  static constexpr WireType type = WireType::LengthDelimited;
  static bool is_default(const std::string& v) { return v.empty(); }
  static std::size_t size(const std::string& v, SizeList&) { return wire::varint_size(v.size()) + v.size(); }
  static void write(const std::string& v, wire::Writer& out, const SizeList&, std::size_t&) {
    out.varint(v.size());
    out.raw(v);
  }
  static bool read(wire::Reader& in, std::string& v, int, DecodeContext& context) {
    std::span<const std::uint8_t> bytes;
    if (!read_length_delimited(in, bytes, context)) return false;
    if (!wire::is_utf8(bytes)) return context.fail("text field is not valid UTF-8");
    v.assign(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    return true;
  }
};

template <>
struct ValueCodec<Bytes> {
  static constexpr WireType type = WireType::LengthDelimited;
  static bool is_default(const Bytes& v) { return v.empty(); }
  static std::size_t size(const Bytes& v, SizeList&) { return wire::varint_size(v.size()) + v.size(); }
  static void write(const Bytes& v, wire::Writer& out, const SizeList&, std::size_t&) {
    out.varint(v.size());
    out.raw(v);
  }
  static bool read(wire::Reader& in, Bytes& v, int, DecodeContext& context) {
    std::span<const std::uint8_t> bytes;
    if (!read_length_delimited(in, bytes, context)) return false;
    v.assign(bytes.begin(), bytes.end());
    return true;
  }
};

template <Record R>
struct ValueCodec<R> {
  static constexpr WireType type = WireType::LengthDelimited;
  static std::size_t size(const R& v, SizeList& sizes) {
    const std::size_t slot = sizes.size();
    sizes.push_back(0);
    const std::size_t content = record_size(v, sizes);
    sizes[slot] = content;
    return wire::varint_size(content) + content;
  }
  static void write(const R& v, wire::Writer& out, const SizeList& sizes, std::size_t& cursor) {
    out.varint(sizes[cursor++]);
    write_record(v, out, sizes, cursor);
  }
  // Always a fresh record: a nested record that arrives again replaces the earlier one.
  static bool read(wire::Reader& in, R& v, int depth, DecodeContext& context) {
    std::uint64_t length;
    if (!in.varint64(length)) return context.fail("truncated or over-long length");
    std::span<const std::uint8_t> bytes;
    if (length > in.remaining() || !in.bytes(static_cast<std::size_t>(length), bytes)) {
      return context.fail("length runs past the end of the message");
    }
    if (depth >= wire::kMaxDepth) return context.fail("records nested too deep");
    wire::Reader nested(bytes);
    R fresh;
    if (!read_record(nested, fresh, depth + 1, context)) return false;
    v = std::move(fresh);
    return true;
  }
};

template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};
template <class T>
struct IsVector : std::false_type {};
template <class T>
struct IsVector<std::vector<T>> : std::true_type {};

inline std::size_t tag_size(std::uint32_t number, WireType type) {
  return wire::varint_size(wire::make_tag(number, type));
}

// ---- encoding of one table entry ----

template <class R, class T>
std::size_t entry_size(const R& record, const FieldEntry<R, T>& entry, SizeList& sizes) {
  const T& value = record.*entry.member;
  if constexpr (SingleValue<T>) {
    static_assert(!Record<T>, "a nested record is an optional or repeated field");
    using C = ValueCodec<T>;
    return C::is_default(value) ? 0 : tag_size(entry.number, C::type) + C::size(value, sizes);
  } else if constexpr (IsOptional<T>::value) {
    using C = ValueCodec<typename T::value_type>;
    return value ? tag_size(entry.number, C::type) + C::size(*value, sizes) : 0;
  } else {
    static_assert(IsVector<T>::value, "unsupported field type");
    using C = ValueCodec<typename T::value_type>;
    std::size_t total = 0;
    for (const auto& element : value) total += tag_size(entry.number, C::type) + C::size(element, sizes);
    return total;
  }
}

template <class R, class T>
void entry_write(const R& record, const FieldEntry<R, T>& entry, wire::Writer& out, const SizeList& sizes,
                 std::size_t& cursor) {
  const T& value = record.*entry.member;
  if constexpr (SingleValue<T>) {
    using C = ValueCodec<T>;
    if (C::is_default(value)) return;
    out.tag(entry.number, C::type);
    C::write(value, out, sizes, cursor);
  } else if constexpr (IsOptional<T>::value) {
    using C = ValueCodec<typename T::value_type>;
    if (!value) return;
    out.tag(entry.number, C::type);
    C::write(*value, out, sizes, cursor);
  } else {
    using C = ValueCodec<typename T::value_type>;
    for (const auto& element : value) {
      out.tag(entry.number, C::type);
      C::write(element, out, sizes, cursor);
    }
  }
}

// A set oneof member is written even at its default value.
template <class R, class V>
std::size_t entry_size(const R& record, const OneofEntry<R, V>& entry, SizeList& sizes) {
  return std::visit(
      [&](const auto& member) -> std::size_t {
        using M = std::decay_t<decltype(member)>;
        if constexpr (std::is_same_v<M, std::monostate>) {
          return 0;
        } else {
          using C = ValueCodec<typename M::Type>;
          return tag_size(M::number, C::type) + C::size(member.value, sizes);
        }
      },
      record.*entry.member);
}

template <class R, class V>
void entry_write(const R& record, const OneofEntry<R, V>& entry, wire::Writer& out, const SizeList& sizes,
                 std::size_t& cursor) {
  std::visit(
      [&](const auto& member) {
        using M = std::decay_t<decltype(member)>;
        if constexpr (!std::is_same_v<M, std::monostate>) {
          using C = ValueCodec<typename M::Type>;
          out.tag(M::number, C::type);
          C::write(member.value, out, sizes, cursor);
        }
      },
      record.*entry.member);
}

template <class E>
struct IsOneofEntry : std::false_type {};
template <class R, class V>
struct IsOneofEntry<OneofEntry<R, V>> : std::true_type {};

inline std::size_t unknown_size(const UnknownField& field) {
  std::size_t size = tag_size(field.number, field.type);
  switch (field.type) {
    case WireType::Varint: return size + wire::varint_size(field.value);
    case WireType::Fixed64: return size + 8;
    case WireType::Fixed32: return size + 4;
    default: return size + wire::varint_size(field.bytes.size()) + field.bytes.size();
  }
}

inline void unknown_write(const UnknownField& field, wire::Writer& out) {
  out.tag(field.number, field.type);
  switch (field.type) {
    case WireType::Varint: out.varint(field.value); break;
    case WireType::Fixed64: out.fixed(field.value, 8); break;
    case WireType::Fixed32: out.fixed(field.value, 4); break;
    default:
      out.varint(field.bytes.size());
      out.raw(field.bytes);
      break;
  }
}

template <Record R>
std::size_t record_size(const R& record, SizeList& sizes) {
  std::size_t total = 0;
  // Plain fields first, then the oneof: the written order the peers expect.
  std::apply(
      [&](const auto&... entry) {
        ((total += IsOneofEntry<std::decay_t<decltype(entry)>>::value ? 0 : entry_size(record, entry, sizes)), ...);
        ((total += IsOneofEntry<std::decay_t<decltype(entry)>>::value ? entry_size(record, entry, sizes) : 0), ...);
      },
      RecordTable<R>::fields);
  for (const auto& unknown : record.unknown_fields) total += unknown_size(unknown);
  return total;
}

template <Record R>
void write_record(const R& record, wire::Writer& out, const SizeList& sizes, std::size_t& cursor) {
  std::apply(
      [&](const auto&... entry) {
        auto plain = [&](const auto& e) {
          if constexpr (!IsOneofEntry<std::decay_t<decltype(e)>>::value) entry_write(record, e, out, sizes, cursor);
        };
        auto chosen = [&](const auto& e) {
          if constexpr (IsOneofEntry<std::decay_t<decltype(e)>>::value) entry_write(record, e, out, sizes, cursor);
        };
        (plain(entry), ...);
        (chosen(entry), ...);
      },
      RecordTable<R>::fields);
  for (const auto& unknown : record.unknown_fields) unknown_write(unknown, out);
}

// ---- decoding ----

enum class Match { NotThisField, Read, Failed };

template <class R, class T>
Match entry_read(R& record, const FieldEntry<R, T>& entry, std::uint32_t number, WireType type, wire::Reader& in,
                 int depth, DecodeContext& context) {
  if (number != entry.number) return Match::NotThisField;
  T& value = record.*entry.member;
  if constexpr (SingleValue<T>) {
    using C = ValueCodec<T>;
    if (type != C::type) return Match::NotThisField;
    return C::read(in, value, depth, context) ? Match::Read : Match::Failed;
  } else if constexpr (IsOptional<T>::value) {
    using C = ValueCodec<typename T::value_type>;
    if (type != C::type) return Match::NotThisField;
    typename T::value_type fresh{};
    if (!C::read(in, fresh, depth, context)) return Match::Failed;
    value = std::move(fresh);
    return Match::Read;
  } else {
    using C = ValueCodec<typename T::value_type>;
    if (type != C::type) return Match::NotThisField;
    typename T::value_type element{};
    if (!C::read(in, element, depth, context)) return Match::Failed;
    value.push_back(std::move(element));
    return Match::Read;
  }
}

template <std::size_t I, class V>
Match oneof_read(V& choice, std::uint32_t number, WireType type, wire::Reader& in, int depth,
                 DecodeContext& context) {
  if constexpr (I == std::variant_size_v<V>) {
    return Match::NotThisField;
  } else {
    using M = std::variant_alternative_t<I, V>;
    if constexpr (!std::is_same_v<M, std::monostate>) {
      using C = ValueCodec<typename M::Type>;
      if (number == M::number && type == C::type) {
        M member;
        if (!C::read(in, member.value, depth, context)) return Match::Failed;
        // Whichever member was set before is replaced.
        choice.template emplace<I>(std::move(member));
        return Match::Read;
      }
    }
    return oneof_read<I + 1>(choice, number, type, in, depth, context);
  }
}

template <class R, class V>
Match entry_read(R& record, const OneofEntry<R, V>& entry, std::uint32_t number, WireType type, wire::Reader& in,
                 int depth, DecodeContext& context) {
  return oneof_read<0>(record.*entry.member, number, type, in, depth, context);
}

// Reads past a group and every group nested in it, up to the end-group tag that closes it.
inline bool skip_group(wire::Reader& in, int depth, DecodeContext& context) {
  for (;;) {
    std::uint32_t tag;
    if (!in.varint32(tag)) return context.fail("truncated group");
    const auto type = static_cast<WireType>(tag & 7);
    if ((tag >> 3) == 0) return context.fail("field number 0");
    std::uint64_t ignored;
    std::span<const std::uint8_t> bytes;
    switch (type) {
      case WireType::EndGroup: return true;
      case WireType::StartGroup:
        if (depth >= wire::kMaxDepth) return context.fail("groups nested too deep");
        if (!skip_group(in, depth + 1, context)) return false;
        break;
      case WireType::Varint:
        if (!in.varint64(ignored)) return context.fail("truncated or over-long varint");
        break;
      case WireType::Fixed64:
        if (!in.skip(8)) return context.fail("truncated fixed64");
        break;
      case WireType::Fixed32:
        if (!in.skip(4)) return context.fail("truncated fixed32");
        break;
      case WireType::LengthDelimited:
        if (!read_length_delimited(in, bytes, context)) return false;
        break;
      default: return context.fail("invalid wire type");
    }
  }
}

inline bool read_unknown(wire::Reader& in, std::uint32_t number, WireType type, UnknownFields& unknown, int depth,
                         DecodeContext& context) {
  UnknownField field{number, type, 0, {}};
  std::span<const std::uint8_t> bytes;
  switch (type) {
    case WireType::Varint:
      if (!in.varint64(field.value)) return context.fail("truncated or over-long varint");
      break;
    case WireType::Fixed64:
      if (!in.fixed(field.value, 8)) return context.fail("truncated fixed64");
      break;
    case WireType::Fixed32:
      if (!in.fixed(field.value, 4)) return context.fail("truncated fixed32");
      break;
    case WireType::LengthDelimited:
      if (!read_length_delimited(in, bytes, context)) return false;
      field.bytes.assign(bytes.begin(), bytes.end());
      break;
    case WireType::StartGroup:
      // Groups are read past and not kept.
      return skip_group(in, depth, context);
    default: return context.fail("invalid wire type");
  }
  unknown.push_back(std::move(field));
  return true;
}

template <Record R>
bool read_record(wire::Reader& in, R& record, int depth, DecodeContext& context) {
  while (!in.at_end()) {
    std::uint32_t tag;
    if (!in.varint32(tag)) return context.fail("truncated or over-long tag");
    const std::uint32_t number = tag >> 3;
    const auto type = static_cast<WireType>(tag & 7);
    if (number == 0) return context.fail("field number 0");
    if (static_cast<int>(type) >= 6) return context.fail("invalid wire type");
    if (type == WireType::EndGroup) return context.fail("end-group tag outside a group");
    Match match = Match::NotThisField;
    std::apply(
        [&](const auto&... entry) {
          ((match == Match::NotThisField ? (match = entry_read(record, entry, number, type, in, depth, context), 0)
                                         : 0),
           ...);
        },
        RecordTable<R>::fields);
    if (match == Match::Failed) return false;
    if (match == Match::NotThisField && !read_unknown(in, number, type, record.unknown_fields, depth, context)) {
      return false;
    }
  }
  return true;
}

template <Record R>
consteval bool numbers_ascend() {
  std::uint32_t previous = 0;
  bool ascending = true;
  std::apply(
      [&](const auto&... entry) {
        auto check = [&](const auto& e) {
          if constexpr (!IsOneofEntry<std::decay_t<decltype(e)>>::value) {
            ascending = ascending && e.number > previous;
            previous = e.number;
          }
        };
        (check(entry), ...);
      },
      RecordTable<R>::fields);
  return ascending;
}

}  // namespace coder

// The record's wire form, sized first and then written into one buffer of exactly that size.
template <Record R>
Bytes encode_record(const R& record) {
  static_assert(coder::numbers_ascend<R>(), "plain fields must be listed in ascending number");
  coder::SizeList sizes;
  Bytes out(coder::record_size(record, sizes));
  wire::Writer writer(out);
  std::size_t cursor = 0;
  coder::write_record(record, writer, sizes, cursor);
  assert(writer.remaining() == 0 && cursor == sizes.size());
  return out;
}

// A record read from one complete byte string; on failure no record at all.
template <Record R>
vqx::Result<R, DecodeError> decode_record(std::span<const std::uint8_t> bytes) {
  wire::Reader reader(bytes);
  coder::DecodeContext context;
  R record;
  if (!coder::read_record(reader, record, 0, context)) {
    return vqx::Result<R, DecodeError>::failure(DecodeError{std::move(context.error)});
  }
  return record;
}

}  // namespace vqx::protos
