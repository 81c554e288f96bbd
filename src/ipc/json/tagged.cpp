#include "ipc/json/tagged.h"

namespace marovane::ipc::json {

std::size_t identify_variant(std::string_view name, std::span<const std::string_view> variants) {
  for (std::size_t i = 0; i < variants.size(); ++i)
    if (variants[i] == name) return i;
  throw Error::unknown_variant(name, variants);
}

std::size_t read_variant_name(Reader& reader, std::span<const std::string_view> variants,
                              std::string_view expected) {
  const auto c = reader.skip_whitespace();
  if (!c) throw reader.peek_error(ErrorCode::EofWhileParsingValue);
  if (*c != '"') throw reader.peek_invalid_type(expected);
  reader.eat();
  const std::string name = reader.parse_string_content();
  try {
    return identify_variant(name, variants);
  } catch (const Error& failure) {
    throw reader.here(failure);
  }
}

std::size_t read_tag_value(Reader& reader, std::span<const std::string_view> variants) {
  reader.parse_object_colon();
  const auto c = reader.skip_whitespace();
  if (!c) throw reader.peek_error(ErrorCode::EofWhileParsingValue);
  if (*c == '"') return read_variant_name(reader, variants);
  if (*c != '{') throw reader.peek_error(ErrorCode::ExpectedSomeValue);
  // {name: null}
  auto nest = reader.enter();
  reader.eat();
  reader.skip_whitespace();
  const std::size_t index = read_variant_name(reader, variants);
  reader.parse_object_colon();
  const auto value = reader.skip_whitespace();
  if (!value) throw reader.peek_error(ErrorCode::EofWhileParsingValue);
  if (*value != 'n') throw reader.peek_invalid_type("unit");
  reader.read_null_if_present();
  const auto end = reader.skip_whitespace();
  if (!end) throw reader.error(ErrorCode::EofWhileParsingObject);
  if (*end != '}') throw reader.error(ErrorCode::ExpectedSomeValue);
  reader.eat();
  return index;
}

std::size_t tag_from_buffered(BufferedValue&& value, std::span<const std::string_view> variants) {
  if (value.kind() == BufferedValue::Kind::String) return identify_variant(value.as_string(), variants);
  if (value.kind() != BufferedValue::Kind::Map)
    throw Error::invalid_type(value.unexpected(), "string or map");
  auto& entries = value.as_map();
  if (entries.size() != 1) throw Error::invalid_value(Unexpected::map(), "map with a single key");
  const std::size_t index = identify_variant(entries[0].first, variants);
  const BufferedValue& inner = entries[0].second;
  const bool empty_map = inner.kind() == BufferedValue::Kind::Map && inner.as_map().empty();
  if (!inner.is_null() && !empty_map) throw Error::invalid_type(inner.unexpected(), "unit");
  return index;
}

std::size_t variant_from_buffered(BufferedValue&& value, std::span<const std::string_view> variants) {
  switch (value.kind()) {
    case BufferedValue::Kind::String: return identify_variant(value.as_string(), variants);
    case BufferedValue::Kind::Unsigned:
      if (value.as_unsigned() < variants.size()) return static_cast<std::size_t>(value.as_unsigned());
      throw Error::invalid_value(value.unexpected(),
                                 "variant index 0 <= i < " + std::to_string(variants.size()));
    default: throw Error::invalid_type(value.unexpected(), "variant identifier");
  }
}

}  // namespace marovane::ipc::json
