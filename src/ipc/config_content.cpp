#include "ipc/config_content.h"

#include <array>
#include <cstdint>
#include <limits>
#include <map>
#include <string_view>
#include <tuple>

#include "ipc/toml_json.h"

namespace marovane::ipc::json {
namespace {

using vqx::config::Config;
using vqx::config::Config2;
using vqx::config::KeyPair;
using vqx::config::TomlValue;

// A value of the wrong kind for a defaulted field, read straight from the text: a scalar is read
// past (its own syntax errors still count); an array or an object is left where it stands.
void pass_over(Reader& reader) {
  const auto c = reader.skip_whitespace();
  if (!c) throw reader.peek_error(ErrorCode::EofWhileParsingValue);
  if (*c == '[' || *c == '{') return;
  (void)buffer_json_value(reader);
}

bool starts_number(char c) { return c == '-' || (c >= '0' && c <= '9'); }

// ---- field rules: read from the text, read from a kept value, write, and whether written ----

struct Text {
  static void read(Reader& reader, std::string& out) {
    if (reader.skip_whitespace() == '"') {
      out = reader.read_string();
    } else {
      pass_over(reader);
    }
  }
  static void read(BufferedValue&& value, std::string& out) {
    if (value.kind() == BufferedValue::Kind::String) out = std::move(value.as_string());
  }
  static void write(Writer& writer, const std::string& value) { writer.string(value); }
  static bool written(const std::string&) { return true; }
};

struct TextOmittedWhenEmpty : Text {
  static bool written(const std::string& value) { return !value.empty(); }
};

std::int32_t i32_or_zero(const Number& number) {
  if (number.kind == Number::Kind::Unsigned)
    return fit_unsigned<std::int32_t>(number.u).value_or(0);
  if (number.kind == Number::Kind::Signed) return fit_signed<std::int32_t>(number.i).value_or(0);
  return 0;
}

struct Int32 {
  static void read(Reader& reader, std::int32_t& out) {
    const auto c = reader.skip_whitespace();
    if (c && starts_number(*c)) {
      out = i32_or_zero(reader.parse_number());
    } else {
      pass_over(reader);
    }
  }
  static void read(BufferedValue&& value, std::int32_t& out) {
    if (value.kind() == BufferedValue::Kind::Unsigned) {
      out = fit_unsigned<std::int32_t>(value.as_unsigned()).value_or(0);
    } else if (value.kind() == BufferedValue::Kind::Signed) {
      out = fit_signed<std::int32_t>(value.as_signed()).value_or(0);
    }
  }
  static void write(Writer& writer, std::int32_t value) { writer.integer(value); }
  static bool written(std::int32_t) { return true; }
};

struct Flag {
  static void read(Reader& reader, bool& out) {
    const auto c = reader.skip_whitespace();
    if (c == 't' || c == 'f') {
      out = reader.read_bool();
    } else {
      pass_over(reader);
    }
  }
  static void read(BufferedValue&& value, bool& out) {
    if (value.kind() == BufferedValue::Kind::Bool) out = value.as_bool();
  }
  static void write(Writer& writer, bool value) { writer.boolean(value); }
  static bool written(bool) { return true; }
};

std::optional<std::vector<std::uint8_t>> byte_list(const BufferedValue& value) {
  if (value.kind() != BufferedValue::Kind::Sequence) return std::nullopt;
  std::vector<std::uint8_t> bytes;
  for (const auto& item : value.as_sequence()) {
    if (item.kind() != BufferedValue::Kind::Unsigned || item.as_unsigned() > 255) return std::nullopt;
    bytes.push_back(static_cast<std::uint8_t>(item.as_unsigned()));
  }
  return bytes;
}

// Two byte arrays, the secret key then the public key; anything else gives two empty keys.
struct KeyPairRule {
  static void read(Reader& reader, KeyPair& out) {
    if (reader.skip_whitespace() == '[') {
      read(buffer_json_value(reader), out);
    } else {
      pass_over(reader);
    }
  }
  static void read(BufferedValue&& value, KeyPair& out) {
    out = KeyPair{};
    if (value.kind() != BufferedValue::Kind::Sequence || value.as_sequence().size() != 2) return;
    auto secret = byte_list(value.as_sequence()[0]);
    auto public_key = byte_list(value.as_sequence()[1]);
    if (secret && public_key) out = KeyPair{std::move(*secret), std::move(*public_key)};
  }
  static void write(Writer& writer, const KeyPair& value) {
    writer.begin_array();
    Codec<std::vector<std::uint8_t>>::write(writer, value.secret_key);
    Codec<std::vector<std::uint8_t>>::write(writer, value.public_key);
    writer.end_array();
  }
  static bool written(const KeyPair&) { return true; }
};

// An object whose values all have the map's kind; one value of another kind empties the map.
// A key repeated inside keeps its last value.
template <class V>
struct MapRule {
  using Map = std::map<std::string, V>;
  static void read(Reader& reader, Map& out) {
    if (reader.skip_whitespace() == '{') {
      read(buffer_json_value(reader), out);
    } else {
      pass_over(reader);
    }
  }
  static void read(BufferedValue&& value, Map& out) {
    out.clear();
    if (value.kind() != BufferedValue::Kind::Map) return;
    constexpr auto kind = std::is_same_v<V, bool> ? BufferedValue::Kind::Bool : BufferedValue::Kind::String;
    Map entries;
    for (auto& [key, item] : value.as_map()) {
      if (item.kind() != kind) return;
      if constexpr (std::is_same_v<V, bool>) {
        entries.insert_or_assign(key, item.as_bool());
      } else {
        entries.insert_or_assign(key, std::move(item.as_string()));
      }
    }
    out = std::move(entries);
  }
  static void write(Writer& writer, const Map& value) { Codec<Map>::write(writer, value); }
  static bool written(const Map&) { return true; }
};

// The trusted-device grant store: null for none; anything else must convert into a TOML value.
struct GrantStore {
  static void read(Reader& reader, std::optional<TomlValue>& out) {
    if (reader.read_null_if_present()) {
      out.reset();
      return;
    }
    BufferedValue value = buffer_json_value(reader);
    try {
      out = toml_value_from_json(std::move(value));
    } catch (const Error& failure) {
      throw reader.here(failure);
    }
  }
  static void read(BufferedValue&& value, std::optional<TomlValue>& out) {
    if (value.is_null()) {
      out.reset();
      return;
    }
    out = toml_value_from_json(std::move(value));
  }
  static void write(Writer& writer, const std::optional<TomlValue>& value) {
    write_toml_value(writer, *value);
  }
  static bool written(const std::optional<TomlValue>& value) { return value.has_value(); }
};

struct Proxy {
  using Value = std::optional<Socks5Server>;
  static void read(Reader& reader, Value& out) { out = Codec<Value>::read(reader); }
  static void read(BufferedValue&& value, Value& out) { out = Codec<Value>::read(std::move(value)); }
  static void write(Writer& writer, const Value& value) { Codec<Value>::write(writer, value); }
  static bool written(const Value&) { return true; }
};

// ---- lenient records ----

template <class Rule, class Owner, class Member>
struct LenientField {
  using RuleType = Rule;
  std::string_view name;
  Member Owner::*member;
};

template <class Rule, class Owner, class Member>
constexpr LenientField<Rule, Owner, Member> lenient(std::string_view name, Member Owner::*member) {
  return {name, member};
}

template <class Fields, class F>
void for_each(const Fields& fields, F&& f) {
  std::apply([&](const auto&... field) {
    std::size_t i = 0;
    (f(field, i++), ...);
  }, fields);
}

template <class Fields>
std::size_t index_of(const Fields& fields, std::string_view key) {
  std::size_t found = std::tuple_size_v<Fields>;
  for_each(fields, [&](const auto& field, std::size_t i) {
    if (found == std::tuple_size_v<Fields> && field.name == key) found = i;
  });
  return found;
}

template <class Fields, class Record, class Source>
void read_field(const Fields& fields, std::size_t index, Record& out, Source&& source) {
  for_each(fields, [&](const auto& field, std::size_t i) {
    if (i != index) return;
    using Rule = typename std::decay_t<decltype(field)>::RuleType;
    Rule::read(std::forward<Source>(source), out.*(field.member));
  });
}

template <class Record, class Fields>
Record read_lenient(Reader& reader, const Fields& fields, std::string_view expected) {
  constexpr std::size_t kFields = std::tuple_size_v<Fields>;
  const auto c = reader.skip_whitespace();
  if (!c) throw reader.peek_error(ErrorCode::EofWhileParsingValue);
  if (*c == '{') {
    return reader.read_map([&](MapAccess& access) {
      Record out{};
      std::array<bool, kFields> seen{};
      while (auto key = access.next_key()) {
        const std::size_t index = index_of(fields, *key);
        if (index == kFields) {
          reader.parse_object_colon();
          reader.ignore_value();
          continue;
        }
        if (seen[index]) throw Error::duplicate_field(*key);
        seen[index] = true;
        reader.parse_object_colon();
        read_field(fields, index, out, reader);
      }
      return out;
    });
  }
  if (*c == '[') {
    return reader.read_seq([&](SeqAccess& seq) {
      Record out{};
      for (std::size_t i = 0; i < kFields && seq.has_next(); ++i) read_field(fields, i, out, reader);
      return out;
    });
  }
  throw reader.peek_invalid_type(expected);
}

template <class Record, class Fields>
Record read_lenient(BufferedValue&& value, const Fields& fields, std::string_view expected) {
  constexpr std::size_t kFields = std::tuple_size_v<Fields>;
  Record out{};
  if (value.kind() == BufferedValue::Kind::Map) {
    std::array<bool, kFields> seen{};
    for (auto& [key, item] : value.as_map()) {
      const std::size_t index = index_of(fields, key);
      if (index == kFields) continue;
      if (seen[index]) throw Error::duplicate_field(key);
      seen[index] = true;
      read_field(fields, index, out, std::move(item));
    }
    return out;
  }
  if (value.kind() == BufferedValue::Kind::Sequence) {
    auto& items = value.as_sequence();
    for (std::size_t i = 0; i < kFields && i < items.size(); ++i)
      read_field(fields, i, out, std::move(items[i]));
    if (items.size() > kFields) throw Error::invalid_length(items.size(), elements_in_sequence(kFields));
    return out;
  }
  throw Error::invalid_type(value.unexpected(), expected);
}

template <class Record, class Fields>
void write_lenient(Writer& writer, const Record& value, const Fields& fields) {
  writer.begin_object();
  for_each(fields, [&](const auto& field, std::size_t) {
    using Rule = typename std::decay_t<decltype(field)>::RuleType;
    if (!Rule::written(value.*(field.member))) return;
    writer.key(field.name);
    Rule::write(writer, value.*(field.member));
  });
  writer.end_object();
}


// The fields in declared order, which is also the written order and the array positions.
constexpr auto kConfigFields = std::tuple{
    lenient<TextOmittedWhenEmpty>("id", &Config::id),
    lenient<Text>("enc_id", &Config::enc_id),
    lenient<Text>("password", &Config::password),
    lenient<Text>("salt", &Config::salt),
    lenient<KeyPairRule>("key_pair", &Config::key_pair),
    lenient<Flag>("key_confirmed", &Config::key_confirmed),
    lenient<MapRule<bool>>("keys_confirmed", &Config::keys_confirmed),
};

constexpr auto kConfig2Fields = std::tuple{
    lenient<Text>("rendezvous_server", &Config2::rendezvous_server),
    lenient<Int32>("nat_type", &Config2::nat_type),
    lenient<Int32>("serial", &Config2::serial),
    lenient<Text>("unlock_pin", &Config2::unlock_pin),
    lenient<TextOmittedWhenEmpty>("trusted_devices", &Config2::trusted_devices),
    lenient<GrantStore>("trusted_devices_v2", &Config2::trusted_devices_v2),
    lenient<Proxy>("socks", &Config2::socks),
    lenient<MapRule<std::string>>("options", &Config2::options),
};

constexpr auto kSocks5ServerFields = std::tuple{
    lenient<Text>("proxy", &Socks5Server::proxy),
    lenient<Text>("username", &Socks5Server::username),
    lenient<Text>("password", &Socks5Server::password),
};

}  // namespace

Config Codec<Config>::read(Reader& reader) {
  return read_lenient<Config>(reader, kConfigFields, "struct Config");
}
Config Codec<Config>::read(BufferedValue&& value) {
  return read_lenient<Config>(std::move(value), kConfigFields, "struct Config");
}
void Codec<Config>::write(Writer& writer, const Config& value) {
  write_lenient(writer, value, kConfigFields);
}

Config2 Codec<Config2>::read(Reader& reader) {
  return read_lenient<Config2>(reader, kConfig2Fields, "struct Config2");
}
Config2 Codec<Config2>::read(BufferedValue&& value) {
  return read_lenient<Config2>(std::move(value), kConfig2Fields, "struct Config2");
}
void Codec<Config2>::write(Writer& writer, const Config2& value) {
  write_lenient(writer, value, kConfig2Fields);
}

Socks5Server Codec<Socks5Server>::read(Reader& reader) {
  return read_lenient<Socks5Server>(reader, kSocks5ServerFields, "struct Socks5Server");
}
Socks5Server Codec<Socks5Server>::read(BufferedValue&& value) {
  return read_lenient<Socks5Server>(std::move(value), kSocks5ServerFields, "struct Socks5Server");
}
void Codec<Socks5Server>::write(Writer& writer, const Socks5Server& value) {
  write_lenient(writer, value, kSocks5ServerFields);
}

}  // namespace marovane::ipc::json
