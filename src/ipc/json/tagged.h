#pragma once

// Tagged unions. An adjacently tagged enum is {"t": name, "c": content} ("t" and "c" in either
// order, other keys skipped with their values, each of them at most once) or the array
// [name, content]; a unit variant has no content (null where one must stand), a variant with
// optional content may leave "c" out. The enum is a std::variant (or a class derived from one)
// whose alternatives stand in declared order, and each alternative says how its content looks
// through `VariantContent`:
//   - an empty struct is a unit variant;
//   - a `Record` is a struct variant: its content is an object read by the record rules;
//   - a struct with static `read_content` and `write_content` reads and writes its content
//     itself (a tuple variant, whose expected texts name the variant);
//   - any other struct holds its content in a member `c` read by that member's `Codec`.
//
// Tags read straight from the text are names: a string, or in the object form also a
// one-member object {name: null}. Read from a kept value (the enum arrived as the content of an
// outer enum whose tag came later) a tag may also be the variant's index in the array form,
// and the one-member object's value may be an empty object.

#include <array>
#include <concepts>
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>

#include "ipc/json/record.h"

namespace marovane::ipc::json {

// Names of one enum: its own name (for the expected texts) and its variants in declared order.
struct EnumNames {
  std::string_view name;
  std::span<const std::string_view> variants;

  std::string adjacently_tagged() const { return "adjacently tagged enum " + std::string(name); }
  std::string variant_path(std::size_t index) const {
    return std::string(name) + "::" + std::string(variants[index]);
  }
};

// ---- variant names ----

// The index of a name, or an unknown-variant failure (without a position).
std::size_t identify_variant(std::string_view name, std::span<const std::string_view> variants);

// A tag given as a JSON string (else "variant identifier" is expected); the reader stands at it.
std::size_t read_variant_name(Reader& reader, std::span<const std::string_view> variants,
                              std::string_view expected = "variant identifier");
// The value of a "t" key (the reader stands before its colon): a string, or {name: null}.
std::size_t read_tag_value(Reader& reader, std::span<const std::string_view> variants);
// The same from kept values: the value of "t", and the first element of the array form.
std::size_t tag_from_buffered(BufferedValue&& value, std::span<const std::string_view> variants);
std::size_t variant_from_buffered(BufferedValue&& value, std::span<const std::string_view> variants);

// An externally tagged value: the bare name string or a one-member object {name: payload}.
// The reader stands at the value; the callback reads the payload of a one-member object.
struct ExternalTag {
  std::size_t index;
  bool has_payload;  // false for the bare string
};

// ---- contents of the alternatives ----

template <class A>
concept UnitVariant = std::is_empty_v<A>;

template <class A>
concept WrappedContent = requires(A a) { a.c; };

template <class A>
concept CustomContent = requires(Reader& reader, BufferedValue&& value, Writer& writer, const A& a) {
  { A::read_content(reader) } -> std::same_as<A>;
  { A::read_content(std::move(value)) } -> std::same_as<A>;
  A::write_content(writer, a);
};

template <class T>
struct is_optional : std::false_type {};
template <class T>
struct is_optional<std::optional<T>> : std::true_type {};

template <class A>
struct VariantContent {
  // Whether the writer puts out "c" at all.
  static constexpr bool kWritten = !UnitVariant<A>;

  // A variant that may stand without its content: a unit variant, or optional content.
  static std::optional<A> when_absent() {
    if constexpr (UnitVariant<A>) {
      return A{};
    } else if constexpr (Record<A> || CustomContent<A>) {
      return std::nullopt;
    } else if constexpr (is_optional<decltype(A::c)>::value) {
      return A{};
    } else {
      return std::nullopt;
    }
  }

  static A read(Reader& reader, const EnumNames& names, std::size_t index) {
    if constexpr (UnitVariant<A>) {
      const auto c = reader.skip_whitespace();
      if (!c) throw reader.peek_error(ErrorCode::EofWhileParsingValue);
      if (*c != 'n') throw reader.peek_invalid_type("unit variant " + names.variant_path(index));
      reader.read_null_if_present();
      return A{};
    } else if constexpr (Record<A>) {
      return read_record<A>(reader, "struct variant " + names.variant_path(index));
    } else if constexpr (CustomContent<A>) {
      return A::read_content(reader);
    } else {
      return A{Codec<decltype(A::c)>::read(reader)};
    }
  }

  static A read(BufferedValue&& value, const EnumNames& names, std::size_t index) {
    if constexpr (UnitVariant<A>) {
      if (!value.is_null())
        throw Error::invalid_type(value.unexpected(), "unit variant " + names.variant_path(index));
      return A{};
    } else if constexpr (Record<A>) {
      return read_record<A>(std::move(value), "struct variant " + names.variant_path(index));
    } else if constexpr (CustomContent<A>) {
      return A::read_content(std::move(value));
    } else {
      return A{Codec<decltype(A::c)>::read(std::move(value))};
    }
  }

  static void write(Writer& writer, const A& value) {
    if constexpr (Record<A>) {
      write_record(writer, value);
    } else if constexpr (CustomContent<A>) {
      A::write_content(writer, value);
    } else if constexpr (!UnitVariant<A>) {
      Codec<decltype(A::c)>::write(writer, value.c);
    }
  }
};

// ---- dispatch by variant index ----

// The std::variant a type is or derives from.
template <class... As>
std::variant<As...> variant_base_of(const std::variant<As...>&);
template <class Variant>
using VariantBase = decltype(variant_base_of(std::declval<const Variant&>()));

template <class Variant, std::size_t I>
using AlternativeAt = std::variant_alternative_t<I, VariantBase<Variant>>;

// The contents of the alternatives [First, Last) of `Variant` (a std::variant or a class derived
// from one), chosen by index; an index outside the range must not be passed. The members are
// defined outside the class and not inline, so that an enum as large as `Data` can declare its
// ranges `extern template` and compile each of them in a file of its own.
template <class Variant, std::size_t First, std::size_t Last>
struct AlternativeRange {
  static constexpr std::size_t kFirst = First;
  static constexpr std::size_t kLast = Last;

  static Variant read(std::size_t index, Reader& reader, const EnumNames& names);
  static Variant read(std::size_t index, BufferedValue&& value, const EnumNames& names);
  // The value of a variant whose content was left out, when it may be.
  static std::optional<Variant> when_absent(std::size_t index);
  // Whether the writer puts out "c".
  static bool has_content(std::size_t index);
  static void write_content(Writer& writer, const Variant& value);
};

template <class Variant>
using Alternatives = AlternativeRange<Variant, 0, std::variant_size_v<VariantBase<Variant>>>;

template <class Variant, std::size_t First, std::size_t Last>
Variant AlternativeRange<Variant, First, Last>::read(std::size_t index, Reader& reader, const EnumNames& names) {
  using Fn = Variant (*)(Reader&, const EnumNames&);
  static constexpr auto table = []<std::size_t... I>(std::index_sequence<I...>) {
    return std::array<Fn, Last - First>{[](Reader& r, const EnumNames& n) -> Variant {
      using A = AlternativeAt<Variant, First + I>;
      return Variant(std::in_place_index<First + I>, VariantContent<A>::read(r, n, First + I));
    }...};
  }(std::make_index_sequence<Last - First>{});
  return table[index - First](reader, names);
}

template <class Variant, std::size_t First, std::size_t Last>
Variant AlternativeRange<Variant, First, Last>::read(std::size_t index, BufferedValue&& value,
                                                     const EnumNames& names) {
  using Fn = Variant (*)(BufferedValue&&, const EnumNames&);
  static constexpr auto table = []<std::size_t... I>(std::index_sequence<I...>) {
    return std::array<Fn, Last - First>{[](BufferedValue&& v, const EnumNames& n) -> Variant {
      using A = AlternativeAt<Variant, First + I>;
      return Variant(std::in_place_index<First + I>, VariantContent<A>::read(std::move(v), n, First + I));
    }...};
  }(std::make_index_sequence<Last - First>{});
  return table[index - First](std::move(value), names);
}

template <class Variant, std::size_t First, std::size_t Last>
std::optional<Variant> AlternativeRange<Variant, First, Last>::when_absent(std::size_t index) {
  using Fn = std::optional<Variant> (*)();
  static constexpr auto table = []<std::size_t... I>(std::index_sequence<I...>) {
    return std::array<Fn, Last - First>{[]() -> std::optional<Variant> {
      using A = AlternativeAt<Variant, First + I>;
      if (auto value = VariantContent<A>::when_absent())
        return std::optional<Variant>(std::in_place, std::in_place_index<First + I>, std::move(*value));
      return std::nullopt;
    }...};
  }(std::make_index_sequence<Last - First>{});
  return table[index - First]();
}

template <class Variant, std::size_t First, std::size_t Last>
bool AlternativeRange<Variant, First, Last>::has_content(std::size_t index) {
  static constexpr auto table = []<std::size_t... I>(std::index_sequence<I...>) {
    return std::array<bool, Last - First>{VariantContent<AlternativeAt<Variant, First + I>>::kWritten...};
  }(std::make_index_sequence<Last - First>{});
  return table[index - First];
}

template <class Variant, std::size_t First, std::size_t Last>
void AlternativeRange<Variant, First, Last>::write_content(Writer& writer, const Variant& value) {
  using Fn = void (*)(Writer&, const Variant&);
  static constexpr auto table = []<std::size_t... I>(std::index_sequence<I...>) {
    return std::array<Fn, Last - First>{[](Writer& w, const Variant& v) {
      using A = AlternativeAt<Variant, First + I>;
      VariantContent<A>::write(w, std::get<First + I>(v));
    }...};
  }(std::make_index_sequence<Last - First>{});
  table[value.index() - First](writer, value);
}

// ---- adjacently tagged enums ----

// `Alts` reads, writes and supplies the contents by variant index (see AlternativeRange).
template <class Variant, class Alts = Alternatives<Variant>>
Variant read_adjacently_tagged(Reader& reader, const EnumNames& names) {
  const auto c = reader.skip_whitespace();
  if (!c) throw reader.peek_error(ErrorCode::EofWhileParsingValue);
  if (*c == '[') {
    return reader.read_seq([&](SeqAccess& seq) {
      if (!seq.has_next()) throw Error::invalid_length(0, names.adjacently_tagged());
      const std::size_t index = read_variant_name(reader, names.variants);
      if (!seq.has_next()) throw Error::invalid_length(1, names.adjacently_tagged());
      return Alts::read(index, reader, names);
    });
  }
  if (*c != '{') throw reader.peek_invalid_type(names.adjacently_tagged());
  return reader.read_map([&](MapAccess& access) {
    std::optional<std::size_t> tag;
    std::optional<BufferedValue> early_content;  // "c" met before "t"
    std::optional<Variant> result;
    bool seen_content = false;
    while (auto key = access.next_key()) {
      if (*key == "t") {
        if (tag) throw Error::duplicate_field("t");
        tag = read_tag_value(reader, names.variants);
        if (early_content) {
          result = Alts::read(*tag, std::move(*early_content), names);
          early_content.reset();
        }
      } else if (*key == "c") {
        if (seen_content) throw Error::duplicate_field("c");
        seen_content = true;
        reader.parse_object_colon();
        if (tag) {
          result = Alts::read(*tag, reader, names);
        } else {
          early_content = buffer_json_value(reader);
        }
      } else {
        reader.parse_object_colon();
        reader.ignore_value();
      }
    }
    if (!tag) throw Error::missing_field("t");
    if (!result) {
      result = Alts::when_absent(*tag);
      if (!result) throw Error::missing_field("c");
    }
    return std::move(*result);
  });
}

template <class Variant, class Alts = Alternatives<Variant>>
Variant read_adjacently_tagged(BufferedValue&& value, const EnumNames& names) {
  if (value.kind() == BufferedValue::Kind::Sequence) {
    auto& items = value.as_sequence();
    if (items.empty()) throw Error::invalid_length(0, names.adjacently_tagged());
    const std::size_t index = variant_from_buffered(std::move(items[0]), names.variants);
    if (items.size() < 2) throw Error::invalid_length(1, names.adjacently_tagged());
    Variant out = Alts::read(index, std::move(items[1]), names);
    if (items.size() > 2) throw Error::invalid_length(items.size(), elements_in_sequence(2));
    return out;
  }
  if (value.kind() != BufferedValue::Kind::Map)
    throw Error::invalid_type(value.unexpected(), names.adjacently_tagged());
  std::optional<std::size_t> tag;
  std::optional<BufferedValue> early_content;
  std::optional<Variant> result;
  bool seen_content = false;
  for (auto& [key, item] : value.as_map()) {
    if (key == "t") {
      if (tag) throw Error::duplicate_field("t");
      tag = tag_from_buffered(std::move(item), names.variants);
      if (early_content) {
        result = Alts::read(*tag, std::move(*early_content), names);
        early_content.reset();
      }
    } else if (key == "c") {
      if (seen_content) throw Error::duplicate_field("c");
      seen_content = true;
      if (tag) {
        result = Alts::read(*tag, std::move(item), names);
      } else {
        early_content = std::move(item);
      }
    }
  }
  if (!tag) throw Error::missing_field("t");
  if (!result) {
    result = Alts::when_absent(*tag);
    if (!result) throw Error::missing_field("c");
  }
  return std::move(*result);
}

// Writes {"t":name} or {"t":name,"c":content}, "t" first.
template <class Variant, class Alts = Alternatives<Variant>>
void write_adjacently_tagged(Writer& writer, const Variant& value, const EnumNames& names) {
  writer.begin_object();
  writer.key("t");
  writer.string(names.variants[value.index()]);
  if (Alts::has_content(value.index())) {
    writer.key("c");
    Alts::write_content(writer, value);
  }
  writer.end_object();
}

// ---- externally tagged values ----

// Reads the bare name or the one-member object; for the object form `payload(index)` reads the
// member's value from the reader (after its colon). Returns what was found.
// `key_expected` is what a member name that is no string is said to miss.
template <class Payload>
ExternalTag read_externally_tagged(Reader& reader, std::span<const std::string_view> variants,
                                   Payload&& payload, std::string_view key_expected = "variant identifier") {
  const auto c = reader.skip_whitespace();
  if (!c) throw reader.peek_error(ErrorCode::EofWhileParsingValue);
  if (*c == '"') {
    return {read_variant_name(reader, variants), false};
  }
  if (*c != '{') throw reader.peek_error(ErrorCode::ExpectedSomeValue);
  auto nest = reader.enter();
  reader.eat();
  reader.skip_whitespace();
  const std::size_t index = read_variant_name(reader, variants, key_expected);
  reader.parse_object_colon();
  payload(index);
  const auto end = reader.skip_whitespace();
  if (!end) throw reader.error(ErrorCode::EofWhileParsingObject);
  if (*end != '}') throw reader.error(ErrorCode::ExpectedSomeValue);
  reader.eat();
  return {index, true};
}

// The same from a kept value: a string, or a map with exactly one entry whose value goes to
// `payload(index, value)`.
template <class Payload>
ExternalTag externally_tagged_from_buffered(BufferedValue&& value,
                                            std::span<const std::string_view> variants,
                                            Payload&& payload) {
  if (value.kind() == BufferedValue::Kind::String)
    return {identify_variant(value.as_string(), variants), false};
  if (value.kind() != BufferedValue::Kind::Map)
    throw Error::invalid_type(value.unexpected(), "string or map");
  auto& entries = value.as_map();
  if (entries.size() != 1) throw Error::invalid_value(Unexpected::map(), "map with a single key");
  const std::size_t index = identify_variant(entries[0].first, variants);
  payload(index, std::move(entries[0].second));
  return {index, true};
}

}  // namespace marovane::ipc::json
