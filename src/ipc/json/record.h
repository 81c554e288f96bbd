#pragma once

// Records with named fields read strictly, the way the login, chat and file records and the
// struct variants of nested enums are read: an object only (never an array by position), keys
// matched exactly, unknown keys skipped with their values, a repeated field refused before its
// value is looked at, every field required (the first one absent in declared order is named),
// each value of exactly its field's type.
//
// A record type lists its fields once, in declared order, by specialising `RecordFields`:
//   template <> struct RecordFields<ChatMessage> {
//     static constexpr auto list = std::tuple{field("text", &ChatMessage::text)};
//   };
// The writer emits every field in that order.

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>

#include "ipc/json/codec.h"

namespace marovane::ipc::json {

template <class Owner, class Member>
struct Field {
  std::string_view name;
  Member Owner::*member;
};

template <class Owner, class Member>
constexpr Field<Owner, Member> field(std::string_view name, Member Owner::*member) {
  return {name, member};
}

template <class T>
struct RecordFields;

template <class T>
concept Record = requires { RecordFields<T>::list; };

namespace detail {

template <class Tuple, class F, std::size_t... I>
void for_each_field_impl(const Tuple& fields, F&& f, std::index_sequence<I...>) {
  (f(std::get<I>(fields), I), ...);
}

template <class Tuple, class F>
void for_each_field(const Tuple& fields, F&& f) {
  for_each_field_impl(fields, std::forward<F>(f),
                      std::make_index_sequence<std::tuple_size_v<Tuple>>{});
}

template <Record T>
constexpr std::size_t field_count() {
  return std::tuple_size_v<std::decay_t<decltype(RecordFields<T>::list)>>;
}

template <Record T>
std::size_t field_index(std::string_view key) {
  std::size_t found = field_count<T>();
  for_each_field(RecordFields<T>::list, [&](const auto& f, std::size_t i) {
    if (found == field_count<T>() && f.name == key) found = i;
  });
  return found;
}

template <Record T>
std::string_view field_name(std::size_t index) {
  std::string_view name;
  for_each_field(RecordFields<T>::list, [&](const auto& f, std::size_t i) {
    if (i == index) name = f.name;
  });
  return name;
}

template <Record T, class Source>
void read_field(T& out, std::size_t index, Source&& source) {
  for_each_field(RecordFields<T>::list, [&](const auto& f, std::size_t i) {
    if (i != index) return;
    using Member = std::decay_t<decltype(out.*(f.member))>;
    out.*(f.member) = Codec<Member>::read(std::forward<Source>(source));
  });
}

template <Record T, std::size_t N>
void require_all_fields(const std::array<bool, N>& seen) {
  for (std::size_t i = 0; i < N; ++i)
    if (!seen[i]) throw Error::missing_field(field_name<T>(i));
}

}  // namespace detail

template <Record T>
T read_record(Reader& reader, std::string_view expected) {
  constexpr std::size_t kFields = detail::field_count<T>();
  const auto c = reader.skip_whitespace();
  if (!c) throw reader.peek_error(ErrorCode::EofWhileParsingValue);
  if (*c != '{') throw reader.peek_invalid_type(expected);
  return reader.read_map([](MapAccess& access) {
    T out{};
    std::array<bool, kFields> seen{};
    while (auto key = access.next_key()) {
      const std::size_t index = detail::field_index<T>(*key);
      if (index == kFields) {
        access.reader().parse_object_colon();
        access.reader().ignore_value();
        continue;
      }
      if (seen[index]) throw Error::duplicate_field(*key);
      access.reader().parse_object_colon();
      detail::read_field(out, index, access.reader());
      seen[index] = true;
    }
    detail::require_all_fields<T>(seen);
    return out;
  });
}

template <Record T>
T read_record(BufferedValue&& value, std::string_view expected) {
  constexpr std::size_t kFields = detail::field_count<T>();
  if (value.kind() != BufferedValue::Kind::Map) throw Error::invalid_type(value.unexpected(), expected);
  T out{};
  std::array<bool, kFields> seen{};
  for (auto& [key, item] : value.as_map()) {
    const std::size_t index = detail::field_index<T>(key);
    if (index == kFields) continue;
    if (seen[index]) throw Error::duplicate_field(key);
    detail::read_field(out, index, std::move(item));
    seen[index] = true;
  }
  detail::require_all_fields<T>(seen);
  return out;
}

// A record outside an enum: an object as read_record reads it, or an array of its fields in
// declared order ("struct Name" when it is neither, "struct Name with N elements" when the array
// is short; a further element is "trailing characters").
template <Record T>
T read_plain_record(Reader& reader, std::string_view name) {
  const std::string expected = "struct " + std::string(name);
  const auto c = reader.skip_whitespace();
  if (c == '[') {
    constexpr std::size_t kFields = detail::field_count<T>();
    const FixedSequenceTexts texts{expected, expected + " with " + std::to_string(kFields) + " elements"};
    T out{};
    read_fixed_sequence(reader, kFields, texts, [&](std::size_t i) { detail::read_field(out, i, reader); });
    return out;
  }
  return read_record<T>(reader, expected);
}

template <Record T>
T read_plain_record(BufferedValue&& value, std::string_view name) {
  const std::string expected = "struct " + std::string(name);
  if (value.kind() == BufferedValue::Kind::Sequence) {
    constexpr std::size_t kFields = detail::field_count<T>();
    const FixedSequenceTexts texts{expected, expected + " with " + std::to_string(kFields) + " elements"};
    T out{};
    read_fixed_sequence(std::move(value), kFields, texts,
                        [&](std::size_t i, BufferedValue&& item) { detail::read_field(out, i, std::move(item)); });
    return out;
  }
  return read_record<T>(std::move(value), expected);
}

template <Record T>
void write_record(Writer& writer, const T& value) {
  writer.begin_object();
  detail::for_each_field(RecordFields<T>::list, [&](const auto& f, std::size_t) {
    using Member = std::decay_t<decltype(value.*(f.member))>;
    writer.key(f.name);
    Codec<Member>::write(writer, value.*(f.member));
  });
  writer.end_object();
}

}  // namespace marovane::ipc::json
