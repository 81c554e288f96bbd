#pragma once

// The JSON forms of the plain value types that contents are built from, on both decoding
// routes: straight from the text (`Reader`) and from a kept value (`BufferedValue`). Each
// `Codec<T>` reads and writes one type with the expected texts its errors name:
//   integers   a JSON integer within the width ("i32", "i64", "u8", "u32", "u64"); a fraction
//              or exponent is a wrong type, an integer outside the width a wrong value
//   bool       true or false ("a boolean")
//   string     a JSON string ("a string")
//   optional   null for none, else the value
//   pair/tuple an array of exactly that many elements ("a tuple of size N")
//   vector     an array ("a sequence"); a byte vector is an array of integers 0 to 255
//   map        an object of string keys ("a map"); a repeated key keeps its last value

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "ipc/json/buffered_value.h"
#include "ipc/json/reader.h"
#include "ipc/json/writer.h"

namespace marovane::ipc::json {

template <class T, class Enable = void>
struct Codec;

// ---- integers ----

template <class I>
constexpr std::string_view integer_name() {
  if constexpr (std::is_same_v<I, std::int8_t>) return "i8";
  else if constexpr (std::is_same_v<I, std::int16_t>) return "i16";
  else if constexpr (std::is_same_v<I, std::int32_t>) return "i32";
  else if constexpr (std::is_same_v<I, std::int64_t>) return "i64";
  else if constexpr (std::is_same_v<I, std::uint8_t>) return "u8";
  else if constexpr (std::is_same_v<I, std::uint16_t>) return "u16";
  else if constexpr (std::is_same_v<I, std::uint32_t>) return "u32";
  else return "u64";
}

template <class I>
std::optional<I> fit_unsigned(std::uint64_t value) {
  if (value > static_cast<std::uint64_t>(std::numeric_limits<I>::max())) return std::nullopt;
  return static_cast<I>(value);
}

template <class I>
std::optional<I> fit_signed(std::int64_t value) {
  if constexpr (std::is_unsigned_v<I>) {
    if (value < 0) return std::nullopt;  // "-0" reads as a signed zero, which does fit
    return fit_unsigned<I>(static_cast<std::uint64_t>(value));
  } else {
    if (value < std::numeric_limits<I>::min() || value > std::numeric_limits<I>::max())
      return std::nullopt;
    return static_cast<I>(value);
  }
}

// The integer of a given width from a number, or the failure (without a position).
template <class I>
I integer_from_number(const Number& number, std::string_view expected = integer_name<I>()) {
  std::optional<I> fitted;
  switch (number.kind) {
    case Number::Kind::Unsigned: fitted = fit_unsigned<I>(number.u); break;
    case Number::Kind::Signed: fitted = fit_signed<I>(number.i); break;
    case Number::Kind::Float: throw Error::invalid_type(number.unexpected(), expected);
  }
  if (!fitted) throw Error::invalid_value(number.unexpected(), expected);
  return *fitted;
}

template <class I>
I integer_from_buffered(const BufferedValue& value, std::string_view expected = integer_name<I>()) {
  Number number;
  switch (value.kind()) {
    case BufferedValue::Kind::Unsigned:
      number.kind = Number::Kind::Unsigned;
      number.u = value.as_unsigned();
      break;
    case BufferedValue::Kind::Signed:
      number.kind = Number::Kind::Signed;
      number.i = value.as_signed();
      break;
    default: throw Error::invalid_type(value.unexpected(), expected);
  }
  return integer_from_number<I>(number, expected);
}

template <class I>
struct Codec<I, std::enable_if_t<std::is_integral_v<I> && !std::is_same_v<I, bool>>> {
  static I read(Reader& reader) {
    const Number number = reader.read_number(integer_name<I>());
    try {
      return integer_from_number<I>(number);
    } catch (const Error& failure) {
      throw reader.here(failure);
    }
  }
  static I read(BufferedValue&& value) { return integer_from_buffered<I>(value); }
  static void write(Writer& writer, I value) {
    if constexpr (std::is_signed_v<I>) {
      writer.integer(value);
    } else {
      writer.unsigned_integer(value);
    }
  }
};

// ---- bool and string ----

template <>
struct Codec<bool> {
  static bool read(Reader& reader) { return reader.read_bool(); }
  static bool read(BufferedValue&& value) {
    if (value.kind() != BufferedValue::Kind::Bool)
      throw Error::invalid_type(value.unexpected(), "a boolean");
    return value.as_bool();
  }
  static void write(Writer& writer, bool value) { writer.boolean(value); }
};

template <>
struct Codec<std::string> {
  static std::string read(Reader& reader) { return reader.read_string(); }
  static std::string read(BufferedValue&& value) {
    if (value.kind() != BufferedValue::Kind::String)
      throw Error::invalid_type(value.unexpected(), "a string");
    return std::move(value.as_string());
  }
  static void write(Writer& writer, const std::string& value) { writer.string(value); }
};

// ---- optional ----

template <class T>
struct Codec<std::optional<T>> {
  static std::optional<T> read(Reader& reader) {
    if (reader.read_null_if_present()) return std::nullopt;
    return Codec<T>::read(reader);
  }
  static std::optional<T> read(BufferedValue&& value) {
    if (value.is_null()) return std::nullopt;
    return Codec<T>::read(std::move(value));
  }
  static void write(Writer& writer, const std::optional<T>& value) {
    if (value) {
      Codec<T>::write(writer, *value);
    } else {
      writer.null();
    }
  }
};

// ---- tuples ----

std::string tuple_expected(std::size_t size);

// What a fixed-length array names in its failures: the expected text of a value that is no
// array, and that of an array too short ("a tuple of size N" for both in a plain tuple; a tuple
// variant names itself, "tuple variant E::V" and "tuple variant E::V with N elements").
struct FixedSequenceTexts {
  std::string not_an_array;
  std::string too_short;

  static FixedSequenceTexts tuple(std::size_t size) { return {tuple_expected(size), tuple_expected(size)}; }
};

// Reads an array of exactly `size` elements from the text; `element(i)` reads element i. A
// further element is the reader's "trailing characters".
template <class Element>
void read_fixed_sequence(Reader& reader, std::size_t size, const FixedSequenceTexts& texts, Element&& element) {
  const auto c = reader.skip_whitespace();
  if (!c) throw reader.peek_error(ErrorCode::EofWhileParsingValue);
  if (*c != '[') throw reader.peek_invalid_type(texts.not_an_array);
  reader.read_seq([&](SeqAccess& seq) {
    for (std::size_t i = 0; i < size; ++i) {
      if (!seq.has_next()) throw Error::invalid_length(i, texts.too_short);
      element(i);
    }
  });
}

template <class Element>
void read_fixed_sequence(Reader& reader, std::size_t size, Element&& element) {
  read_fixed_sequence(reader, size, FixedSequenceTexts::tuple(size), std::forward<Element>(element));
}

// The same from a kept value; more elements than `size` are refused after the elements read.
template <class Element>
void read_fixed_sequence(BufferedValue&& value, std::size_t size, const FixedSequenceTexts& texts,
                         Element&& element) {
  if (value.kind() != BufferedValue::Kind::Sequence)
    throw Error::invalid_type(value.unexpected(), texts.not_an_array);
  auto& items = value.as_sequence();
  for (std::size_t i = 0; i < size; ++i) {
    if (i >= items.size()) throw Error::invalid_length(i, texts.too_short);
    element(i, std::move(items[i]));
  }
  if (items.size() > size) throw Error::invalid_length(items.size(), elements_in_sequence(size));
}

template <class Element>
void read_fixed_sequence(BufferedValue&& value, std::size_t size, Element&& element) {
  read_fixed_sequence(std::move(value), size, FixedSequenceTexts::tuple(size), std::forward<Element>(element));
}

template <class... Ts>
struct Codec<std::tuple<Ts...>> {
  using Tuple = std::tuple<Ts...>;
  static Tuple read(Reader& reader) {
    Tuple out;
    read_fixed_sequence(reader, sizeof...(Ts), [&](std::size_t i) {
      visit_at(out, i, [&](auto& slot) { slot = Codec<std::decay_t<decltype(slot)>>::read(reader); });
    });
    return out;
  }
  static Tuple read(BufferedValue&& value) {
    Tuple out;
    read_fixed_sequence(std::move(value), sizeof...(Ts), [&](std::size_t i, BufferedValue&& item) {
      visit_at(out, i, [&](auto& slot) {
        slot = Codec<std::decay_t<decltype(slot)>>::read(std::move(item));
      });
    });
    return out;
  }
  static void write(Writer& writer, const Tuple& value) {
    writer.begin_array();
    std::apply([&](const auto&... item) { (Codec<std::decay_t<decltype(item)>>::write(writer, item), ...); },
               value);
    writer.end_array();
  }

 private:
  template <class F, std::size_t... I>
  static void visit_at_impl(Tuple& t, std::size_t index, F&& f, std::index_sequence<I...>) {
    ((index == I ? (f(std::get<I>(t)), 0) : 0), ...);
  }
  template <class F>
  static void visit_at(Tuple& t, std::size_t index, F&& f) {
    visit_at_impl(t, index, std::forward<F>(f), std::index_sequence_for<Ts...>{});
  }
};

template <class A, class B>
struct Codec<std::pair<A, B>> {
  using Pair = std::pair<A, B>;
  static Pair read(Reader& reader) {
    auto [a, b] = Codec<std::tuple<A, B>>::read(reader);
    return {std::move(a), std::move(b)};
  }
  static Pair read(BufferedValue&& value) {
    auto [a, b] = Codec<std::tuple<A, B>>::read(std::move(value));
    return {std::move(a), std::move(b)};
  }
  static void write(Writer& writer, const Pair& value) {
    writer.begin_array();
    Codec<A>::write(writer, value.first);
    Codec<B>::write(writer, value.second);
    writer.end_array();
  }
};

// ---- floats ----

// A 32-bit float: any JSON number, integer or not, rounded to the nearest float ("f32"). JSON
// has no form for a NaN or an infinity, so the writer refuses them instead of writing null, which
// no reader would take back.
template <>
struct Codec<float> {
  static float read(Reader& reader) { return to_float(reader.read_number("f32")); }
  static float read(BufferedValue&& value) {
    switch (value.kind()) {
      case BufferedValue::Kind::Unsigned: return static_cast<float>(value.as_unsigned());
      case BufferedValue::Kind::Signed: return static_cast<float>(value.as_signed());
      case BufferedValue::Kind::Float: return static_cast<float>(value.as_float());
      default: throw Error::invalid_type(value.unexpected(), "f32");
    }
  }
  static void write(Writer& writer, float value) {
    if (!std::isfinite(value)) throw Error::custom("a float that is not finite has no JSON form");
    writer.float32(value);
  }

 private:
  static float to_float(const Number& number) {
    switch (number.kind) {
      case Number::Kind::Unsigned: return static_cast<float>(number.u);
      case Number::Kind::Signed: return static_cast<float>(number.i);
      case Number::Kind::Float: break;
    }
    return static_cast<float>(number.f);
  }
};

// ---- sequences ----

// How many elements a sequence read from a kept value reserves at most, whatever its length:
// 1 MiB worth of elements, so that a short frame cannot ask for a large block up front.
template <class T>
constexpr std::size_t reserve_cap() {
  return std::max<std::size_t>(1, (std::size_t{1} << 20) / sizeof(T));
}

template <class T>
struct Codec<std::vector<T>> {
  static std::vector<T> read(Reader& reader) {
    const auto c = reader.skip_whitespace();
    if (!c) throw reader.peek_error(ErrorCode::EofWhileParsingValue);
    if (*c != '[') throw reader.peek_invalid_type("a sequence");
    return reader.read_seq([](SeqAccess& seq) {
      std::vector<T> out;
      while (seq.has_next()) out.push_back(Codec<T>::read(seq.reader()));
      return out;
    });
  }
  static std::vector<T> read(BufferedValue&& value) {
    if (value.kind() != BufferedValue::Kind::Sequence)
      throw Error::invalid_type(value.unexpected(), "a sequence");
    std::vector<T> out;
    out.reserve(std::min(value.as_sequence().size(), reserve_cap<T>()));
    for (auto& item : value.as_sequence()) out.push_back(Codec<T>::read(std::move(item)));
    return out;
  }
  static void write(Writer& writer, const std::vector<T>& value) {
    writer.begin_array();
    for (const auto& item : value) Codec<T>::write(writer, item);
    writer.end_array();
  }
};

// ---- maps with string keys ----

template <class V>
struct Codec<std::map<std::string, V>> {
  using Map = std::map<std::string, V>;
  static Map read(Reader& reader) {
    const auto c = reader.skip_whitespace();
    if (!c) throw reader.peek_error(ErrorCode::EofWhileParsingValue);
    if (*c != '{') throw reader.peek_invalid_type("a map");
    return reader.read_map([](MapAccess& access) {
      Map out;
      while (auto key = access.next_key()) {
        access.reader().parse_object_colon();
        out.insert_or_assign(std::move(*key), Codec<V>::read(access.reader()));
      }
      return out;
    });
  }
  static Map read(BufferedValue&& value) {
    if (value.kind() != BufferedValue::Kind::Map)
      throw Error::invalid_type(value.unexpected(), "a map");
    Map out;
    for (auto& [key, item] : value.as_map())
      out.insert_or_assign(std::move(key), Codec<V>::read(std::move(item)));
    return out;
  }
  static void write(Writer& writer, const Map& value) {
    writer.begin_object();
    for (const auto& [key, item] : value) {
      writer.key(key);
      Codec<V>::write(writer, item);
    }
    writer.end_object();
  }
};

// ---- kept values ----

template <>
struct Codec<BufferedValue> {
  static BufferedValue read(Reader& reader) { return buffer_json_value(reader); }
  static BufferedValue read(BufferedValue&& value) { return std::move(value); }
  static void write(Writer& writer, const BufferedValue& value) { write_buffered(writer, value); }
};

}  // namespace marovane::ipc::json
