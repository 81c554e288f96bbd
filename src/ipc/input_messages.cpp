#include "ipc/input_messages.h"

#include <string>

#include "ipc/json/utf8.h"

namespace marovane::ipc {
namespace mouse {
namespace {

json::FixedSequenceTexts point_texts(std::string_view variant) {
  const std::string name = "tuple variant " + std::string(variant);
  return {name, name + " with 2 elements"};
}

}  // namespace

std::tuple<std::int32_t, std::int32_t> PointContent::read(json::Reader& reader, std::string_view variant) {
  std::tuple<std::int32_t, std::int32_t> out;
  json::read_fixed_sequence(reader, 2, point_texts(variant), [&](std::size_t i) {
    (i == 0 ? std::get<0>(out) : std::get<1>(out)) = json::Codec<std::int32_t>::read(reader);
  });
  return out;
}

std::tuple<std::int32_t, std::int32_t> PointContent::read(json::BufferedValue&& value, std::string_view variant) {
  std::tuple<std::int32_t, std::int32_t> out;
  json::read_fixed_sequence(std::move(value), 2, point_texts(variant), [&](std::size_t i, json::BufferedValue&& item) {
    (i == 0 ? std::get<0>(out) : std::get<1>(out)) = json::Codec<std::int32_t>::read(std::move(item));
  });
  return out;
}

void PointContent::write(json::Writer& writer, std::int32_t x, std::int32_t y) {
  writer.begin_array();
  writer.integer(x);
  writer.integer(y);
  writer.end_array();
}

}  // namespace mouse
}  // namespace marovane::ipc

namespace marovane::ipc::json {
namespace {

const EnumNames kKeyboardNames{"DataKeyboard", kDataKeyboardNames};
const EnumNames kKeyboardResponseNames{"DataKeyboardResponse", kDataKeyboardResponseNames};
const EnumNames kMouseNames{"DataMouse", kDataMouseNames};
const EnumNames kControlNames{"DataControl", kDataControlNames};

// The one Unicode scalar value of a `Layout` key, or nothing when the text holds another count.
std::optional<char32_t> single_character(const std::string& text) {
  if (text.empty()) return std::nullopt;
  const auto lead = static_cast<unsigned char>(text[0]);
  const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
  if (text.size() != length) return std::nullopt;
  char32_t cp = length == 1 ? lead : length == 2 ? (lead & 0x1F) : length == 3 ? (lead & 0x0F) : (lead & 0x07);
  for (std::size_t i = 1; i < length; ++i) cp = (cp << 6) | (static_cast<unsigned char>(text[i]) & 0x3F);
  return cp;
}

// Texts reach the decoders as valid UTF-8 (the frame is checked first and escapes are paired).
KestrinKey layout_key(const std::string& text) {
  const auto character = single_character(text);
  if (!character) throw Error::invalid_value(Unexpected::string(text), "a character");
  return KestrinKey::Layout{*character};
}

KestrinKey key_payload(std::size_t index, Reader& reader) {
  if (index < kestrin::kNamedKeyCount) {
    read_unit_payload(reader);
    return *KestrinKey::named(index);
  }
  if (index == kestrin::kRawIndex) return KestrinKey::Raw{Codec<std::uint16_t>::read(reader)};
  const std::string text = reader.read_string("a character");
  try {
    return layout_key(text);
  } catch (const Error& failure) {
    throw reader.here(failure);
  }
}

KestrinKey key_payload(std::size_t index, BufferedValue&& value) {
  if (index < kestrin::kNamedKeyCount) {
    unit_payload_from_buffered(value);
    return *KestrinKey::named(index);
  }
  if (index == kestrin::kRawIndex) return KestrinKey::Raw{Codec<std::uint16_t>::read(std::move(value))};
  if (value.kind() != BufferedValue::Kind::String) throw Error::invalid_type(value.unexpected(), "a character");
  return layout_key(value.as_string());
}

}  // namespace

KestrinKey Codec<KestrinKey>::read(Reader& reader) {
  KestrinKey out;
  const ExternalTag tag = read_externally_tagged(reader, kestrin::kKestrinKeyNames,
                                                 [&](std::size_t index) { out = key_payload(index, reader); });
  if (tag.has_payload) return out;
  if (auto named = KestrinKey::named(tag.index)) return *named;
  throw reader.here(Error::invalid_type(Unexpected::unit_variant(), "newtype variant"));
}

KestrinKey Codec<KestrinKey>::read(BufferedValue&& value) {
  KestrinKey out;
  const ExternalTag tag = externally_tagged_from_buffered(
      std::move(value), kestrin::kKestrinKeyNames,
      [&](std::size_t index, BufferedValue&& payload) { out = key_payload(index, std::move(payload)); });
  if (tag.has_payload) return out;
  if (auto named = KestrinKey::named(tag.index)) return *named;
  throw Error::invalid_type(Unexpected::unit_variant(), "newtype variant");
}

void Codec<KestrinKey>::write(Writer& writer, const KestrinKey& value) {
  if (value.named_key() != nullptr) {
    writer.string(value.name());
    return;
  }
  writer.begin_object();
  writer.key(value.name());
  if (const auto* raw = value.raw()) {
    writer.unsigned_integer(raw->code);
  } else {
    std::string text;
    append_utf8(text, value.layout()->character);
    writer.string(text);
  }
  writer.end_object();
}

KestrinMouseButton Codec<KestrinMouseButton>::read(Reader& reader) {
  return static_cast<KestrinMouseButton>(read_unit_enum(reader, kestrin::kKestrinMouseButtonNames));
}

KestrinMouseButton Codec<KestrinMouseButton>::read(BufferedValue&& value) {
  return static_cast<KestrinMouseButton>(unit_enum_from_buffered(std::move(value), kestrin::kKestrinMouseButtonNames));
}

void Codec<KestrinMouseButton>::write(Writer& writer, KestrinMouseButton value) {
  writer.string(kestrin::kKestrinMouseButtonNames[static_cast<std::size_t>(value)]);
}

DataKeyboard Codec<DataKeyboard>::read(Reader& reader) {
  return read_adjacently_tagged<DataKeyboard>(reader, kKeyboardNames);
}
DataKeyboard Codec<DataKeyboard>::read(BufferedValue&& value) {
  return read_adjacently_tagged<DataKeyboard>(std::move(value), kKeyboardNames);
}
void Codec<DataKeyboard>::write(Writer& writer, const DataKeyboard& value) {
  write_adjacently_tagged(writer, value, kKeyboardNames);
}

DataKeyboardResponse Codec<DataKeyboardResponse>::read(Reader& reader) {
  return read_adjacently_tagged<DataKeyboardResponse>(reader, kKeyboardResponseNames);
}
DataKeyboardResponse Codec<DataKeyboardResponse>::read(BufferedValue&& value) {
  return read_adjacently_tagged<DataKeyboardResponse>(std::move(value), kKeyboardResponseNames);
}
void Codec<DataKeyboardResponse>::write(Writer& writer, const DataKeyboardResponse& value) {
  write_adjacently_tagged(writer, value, kKeyboardResponseNames);
}

DataMouse Codec<DataMouse>::read(Reader& reader) { return read_adjacently_tagged<DataMouse>(reader, kMouseNames); }
DataMouse Codec<DataMouse>::read(BufferedValue&& value) {
  return read_adjacently_tagged<DataMouse>(std::move(value), kMouseNames);
}
void Codec<DataMouse>::write(Writer& writer, const DataMouse& value) {
  write_adjacently_tagged(writer, value, kMouseNames);
}

DataControl Codec<DataControl>::read(Reader& reader) {
  return read_adjacently_tagged<DataControl>(reader, kControlNames);
}
DataControl Codec<DataControl>::read(BufferedValue&& value) {
  return read_adjacently_tagged<DataControl>(std::move(value), kControlNames);
}
void Codec<DataControl>::write(Writer& writer, const DataControl& value) {
  write_adjacently_tagged(writer, value, kControlNames);
}

}  // namespace marovane::ipc::json
