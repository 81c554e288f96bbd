#include "ipc/json/buffered_value.h"

#include "ipc/json/reader.h"
#include "ipc/json/writer.h"

namespace marovane::ipc::json {

BufferedValue::BufferedValue() = default;
BufferedValue::BufferedValue(const BufferedValue& other) = default;
BufferedValue::BufferedValue(BufferedValue&& other) noexcept = default;
BufferedValue& BufferedValue::operator=(const BufferedValue& other) = default;
BufferedValue& BufferedValue::operator=(BufferedValue&& other) noexcept = default;
BufferedValue::~BufferedValue() = default;

bool operator==(const BufferedValue& a, const BufferedValue& b) { return a.value_ == b.value_; }

Unexpected BufferedValue::unexpected() const {
  switch (kind()) {
    case Kind::Null: return Unexpected::null();
    case Kind::Bool: return Unexpected::boolean(as_bool());
    case Kind::Unsigned: return Unexpected::unsigned_integer(as_unsigned());
    case Kind::Signed: return Unexpected::signed_integer(as_signed());
    case Kind::Float: return Unexpected::floating(as_float());
    case Kind::String: return Unexpected::string(as_string());
    case Kind::Sequence: return Unexpected::sequence();
    case Kind::Map: return Unexpected::map();
  }
  return Unexpected::null();
}

BufferedValue buffer_json_value(Reader& reader) {
  const auto c = reader.skip_whitespace();
  if (!c) throw reader.peek_error(ErrorCode::EofWhileParsingValue);
  switch (*c) {
    case 'n': reader.eat(); reader.parse_ident("ull"); return BufferedValue();
    case 't': reader.eat(); reader.parse_ident("rue"); return BufferedValue(true);
    case 'f': reader.eat(); reader.parse_ident("alse"); return BufferedValue(false);
    case '"': reader.eat(); return BufferedValue(reader.parse_string_content());
    case '[':
      return reader.read_seq([](SeqAccess& seq) {
        BufferedValue::Sequence items;
        while (seq.has_next()) items.push_back(buffer_json_value(seq.reader()));
        return BufferedValue(std::move(items));
      });
    case '{':
      return reader.read_map([](MapAccess& map) {
        BufferedValue::Map entries;
        while (auto key = map.next_key()) {
          map.reader().parse_object_colon();
          auto value = buffer_json_value(map.reader());
          entries.emplace_back(std::move(*key), std::move(value));
        }
        return BufferedValue(std::move(entries));
      });
    default:
      if (*c == '-' || (*c >= '0' && *c <= '9')) {
        const Number number = reader.parse_number();
        switch (number.kind) {
          case Number::Kind::Unsigned: return BufferedValue(number.u);
          case Number::Kind::Signed: return BufferedValue(number.i);
          case Number::Kind::Float: return BufferedValue(number.f);
        }
      }
      throw reader.peek_error(ErrorCode::ExpectedSomeValue);
  }
}

void write_buffered(Writer& writer, const BufferedValue& value) {
  using Kind = BufferedValue::Kind;
  switch (value.kind()) {
    case Kind::Null: writer.null(); return;
    case Kind::Bool: writer.boolean(value.as_bool()); return;
    case Kind::Unsigned: writer.unsigned_integer(value.as_unsigned()); return;
    case Kind::Signed: writer.integer(value.as_signed()); return;
    case Kind::Float: writer.floating(value.as_float()); return;
    case Kind::String: writer.string(value.as_string()); return;
    case Kind::Sequence:
      writer.begin_array();
      for (const auto& item : value.as_sequence()) write_buffered(writer, item);
      writer.end_array();
      return;
    case Kind::Map:
      writer.begin_object();
      for (const auto& [key, item] : value.as_map()) {
        writer.key(key);
        write_buffered(writer, item);
      }
      writer.end_object();
      return;
  }
}

}  // namespace marovane::ipc::json
