#pragma once

// Externally tagged enums: a variant without payload is its bare name, one with a payload the
// one-member object {name: payload}; {name: null} also stands for a variant without payload.
// Read from a kept value (the enum arrived ahead of an outer tag) an empty object is accepted in
// place of that null. The enum is a std::variant (or derived from one) whose alternatives are
// empty structs (no payload) or structs holding the payload in a member `c`, in declared order.

#include <array>
#include <cstddef>
#include <span>
#include <string_view>
#include <utility>
#include <variant>

#include "ipc/json/tagged.h"

namespace marovane::ipc::json {

// The null of a variant without payload inside {name: null}; the reader stands at it.
inline void read_unit_payload(Reader& reader) {
  const auto c = reader.skip_whitespace();
  if (!c) throw reader.peek_error(ErrorCode::EofWhileParsingValue);
  if (*c != 'n') throw reader.peek_invalid_type("unit");
  reader.read_null_if_present();
}

inline void unit_payload_from_buffered(const BufferedValue& value) {
  const bool empty_map = value.kind() == BufferedValue::Kind::Map && value.as_map().empty();
  if (!value.is_null() && !empty_map) throw Error::invalid_type(value.unexpected(), "unit");
}

// An enum whose variants all lack a payload; gives the variant index.
inline std::size_t read_unit_enum(Reader& reader, std::span<const std::string_view> variants) {
  return read_externally_tagged(reader, variants, [&](std::size_t) { read_unit_payload(reader); }).index;
}

inline std::size_t unit_enum_from_buffered(BufferedValue&& value, std::span<const std::string_view> variants) {
  return externally_tagged_from_buffered(std::move(value), variants, [](std::size_t, BufferedValue&& payload) {
           unit_payload_from_buffered(payload);
         }).index;
}

template <class Variant>
struct ExternalAlternatives {
  template <std::size_t I>
  using At = AlternativeAt<Variant, I>;
  static constexpr std::size_t kCount = std::variant_size_v<VariantBase<Variant>>;

  template <class Source>
  static Variant read_payload(std::size_t index, Source&& source) {
    return dispatch(index, [&]<std::size_t I>() -> Variant {
      using A = At<I>;
      if constexpr (UnitVariant<A>) {
        if constexpr (std::is_same_v<std::decay_t<Source>, Reader>) {
          read_unit_payload(source);
        } else {
          unit_payload_from_buffered(source);
        }
        return Variant(std::in_place_index<I>);
      } else {
        return Variant(std::in_place_index<I>, A{Codec<decltype(A::c)>::read(std::forward<Source>(source))});
      }
    });
  }

  static std::optional<Variant> from_name(std::size_t index) {
    return dispatch(index, [&]<std::size_t I>() -> std::optional<Variant> {
      if constexpr (UnitVariant<At<I>>) return Variant(std::in_place_index<I>);
      return std::nullopt;
    });
  }

  template <class F>
  static auto dispatch(std::size_t index, F&& f) {
    using R = decltype(f.template operator()<0>());
    using Fn = R (*)(F&);
    static constexpr auto table = []<std::size_t... I>(std::index_sequence<I...>) {
      return std::array<Fn, kCount>{[](F& g) -> R { return g.template operator()<I>(); }...};
    }(std::make_index_sequence<kCount>{});
    return table[index](f);
  }
};

template <class Variant>
Variant read_external_enum(Reader& reader, std::span<const std::string_view> variants) {
  using Alts = ExternalAlternatives<Variant>;
  std::optional<Variant> out;
  const ExternalTag tag = read_externally_tagged(reader, variants, [&](std::size_t index) {
    out = Alts::read_payload(index, reader);
  });
  if (!tag.has_payload) {
    out = Alts::from_name(tag.index);
    if (!out) throw reader.here(Error::invalid_type(Unexpected::unit_variant(), "newtype variant"));
  }
  return std::move(*out);
}

template <class Variant>
Variant external_enum_from_buffered(BufferedValue&& value, std::span<const std::string_view> variants) {
  using Alts = ExternalAlternatives<Variant>;
  std::optional<Variant> out;
  const ExternalTag tag = externally_tagged_from_buffered(
      std::move(value), variants,
      [&](std::size_t index, BufferedValue&& payload) { out = Alts::read_payload(index, std::move(payload)); });
  if (!tag.has_payload) {
    out = Alts::from_name(tag.index);
    if (!out) throw Error::invalid_type(Unexpected::unit_variant(), "newtype variant");
  }
  return std::move(*out);
}

template <class Variant>
void write_external_enum(Writer& writer, const Variant& value, std::span<const std::string_view> variants) {
  std::visit(
      [&]<class A>(const A& alternative) {
        if constexpr (UnitVariant<A>) {
          writer.string(variants[value.index()]);
        } else {
          writer.begin_object();
          writer.key(variants[value.index()]);
          Codec<decltype(A::c)>::write(writer, alternative.c);
          writer.end_object();
        }
      },
      static_cast<const VariantBase<Variant>&>(value));
}

}  // namespace marovane::ipc::json
