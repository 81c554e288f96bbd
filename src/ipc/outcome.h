#pragma once

#include <array>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

#include "ipc/json/tagged.h"

namespace marovane::ipc {

// The result of an operation as the other side reports it: a value on success or the text of
// the failure. On the wire {"Ok": value} or {"Err": text}, nothing else.
template <class T>
struct Outcome {
  std::variant<T, std::string> value;

  static Outcome ok(T v) {
    return Outcome{std::variant<T, std::string>(std::in_place_index<0>, std::move(v))};
  }
  static Outcome err(std::string text) {
    return Outcome{std::variant<T, std::string>(std::in_place_index<1>, std::move(text))};
  }
  bool is_ok() const { return value.index() == 0; }

  friend bool operator==(const Outcome&, const Outcome&) = default;
};

inline constexpr std::array<std::string_view, 2> kOutcomeVariants = {"Ok", "Err"};

}  // namespace marovane::ipc

namespace marovane::ipc::json {

template <class T>
struct Codec<Outcome<T>> {
  static Outcome<T> read(Reader& reader) {
    Outcome<T> out;
    const ExternalTag tag = read_externally_tagged(
        reader, kOutcomeVariants, [&](std::size_t index) { out = read_payload(index, reader); }, "`Ok` or `Err`");
    if (!tag.has_payload)
      throw reader.here(Error::invalid_type(Unexpected::unit_variant(), "newtype variant"));
    return out;
  }
  static Outcome<T> read(BufferedValue&& value) {
    Outcome<T> out;
    const ExternalTag tag = externally_tagged_from_buffered(
        std::move(value), kOutcomeVariants,
        [&](std::size_t index, BufferedValue&& payload) { out = read_payload(index, std::move(payload)); });
    if (!tag.has_payload) throw Error::invalid_type(Unexpected::unit_variant(), "newtype variant");
    return out;
  }
  static void write(Writer& writer, const Outcome<T>& value) {
    writer.begin_object();
    if (value.is_ok()) {
      writer.key("Ok");
      Codec<T>::write(writer, std::get<0>(value.value));
    } else {
      writer.key("Err");
      writer.string(std::get<1>(value.value));
    }
    writer.end_object();
  }

 private:
  template <class Source>
  static Outcome<T> read_payload(std::size_t index, Source&& source) {
    if (index == 0) return Outcome<T>::ok(Codec<T>::read(std::forward<Source>(source)));
    return Outcome<T>::err(Codec<std::string>::read(std::forward<Source>(source)));
  }
};

}  // namespace marovane::ipc::json
