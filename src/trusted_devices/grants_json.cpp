// The JSON form of the grant set and of the older device list. Written compact, keys in a fixed
// order; read strictly: unknown keys skipped, a repeated key refused before its value is read,
// required keys named when missing, null only where a value may be absent.

#include "base/utf8.h"
#include "ipc/json/codec.h"
#include "ipc/trusted_device_messages.h"  // the JSON form of 32-byte values
#include "trusted_devices/digest.h"
#include "trusted_devices/grants.h"

namespace marovane::trusted_devices {
namespace {

namespace json = ipc::json;

// ---- writing ----

void write_bytes(json::Writer& writer, const Bytes32& bytes) { json::Codec<Bytes32>::write(writer, bytes); }

void write_info(json::Writer& writer, const DeviceInfo& info) {
  writer.begin_object();
  writer.key("time");
  writer.integer(info.time);
  writer.key("expires_at");
  if (info.expires_at) {
    writer.integer(*info.expires_at);
  } else {
    writer.null();
  }
  writer.key("id");
  writer.string(info.id);
  writer.key("name");
  writer.string(info.name);
  writer.key("platform");
  writer.string(info.platform);
  writer.end_object();
}

void write_record(json::Writer& writer, const Record& record) {
  writer.begin_object();
  writer.key("verifier");
  write_bytes(writer, record.verifier);
  writer.key("info");
  write_info(writer, record.info);
  writer.key("legacy");
  writer.boolean(record.legacy);
  if (record.origin) {
    writer.key("origin");
    write_bytes(writer, *record.origin);
  }
  writer.end_object();
}

// ---- reading ----

// Marks a key as read; a second occurrence is refused before its value is looked at.
void mark_seen(bool& seen, std::string_view key) {
  if (seen) throw json::Error::duplicate_field(key);
  seen = true;
}

template <class T>
T read_value(json::Reader& reader) {
  reader.parse_object_colon();
  return json::Codec<T>::read(reader);
}

void skip_value(json::Reader& reader) {
  reader.parse_object_colon();
  reader.ignore_value();
}

void expect_object(json::Reader& reader, std::string_view expected) {
  const auto c = reader.skip_whitespace();
  if (!c) throw reader.peek_error(json::ErrorCode::EofWhileParsingValue);
  if (*c != '{') throw reader.peek_invalid_type(expected);
}

template <class ReadElement>
auto read_array(json::Reader& reader, ReadElement read_element) {
  const auto c = reader.skip_whitespace();
  if (!c) throw reader.peek_error(json::ErrorCode::EofWhileParsingValue);
  if (*c != '[') throw reader.peek_invalid_type("a sequence");
  return reader.read_seq([&](json::SeqAccess& seq) {
    std::vector<decltype(read_element(reader))> out;
    while (seq.has_next()) out.push_back(read_element(seq.reader()));
    return out;
  });
}

// The five DeviceInfo keys, shared by a record's "info" and a legacy device.
struct DeviceKeys {
  bool time = false;
  bool expires_at = false;
  bool id = false;
  bool name = false;
  bool platform = false;

  // Reads the key's value into `info`; false for a key that is not one of the five.
  bool read(json::Reader& reader, std::string_view key, DeviceInfo& info) {
    if (key == "time") {
      mark_seen(time, key);
      info.time = read_value<std::int64_t>(reader);
    } else if (key == "expires_at") {
      mark_seen(expires_at, key);
      info.expires_at = read_value<std::optional<std::int64_t>>(reader);
    } else if (key == "id") {
      mark_seen(id, key);
      info.id = read_value<std::string>(reader);
    } else if (key == "name") {
      mark_seen(name, key);
      info.name = read_value<std::string>(reader);
    } else if (key == "platform") {
      mark_seen(platform, key);
      info.platform = read_value<std::string>(reader);
    } else {
      return false;
    }
    return true;
  }

  void require() const {
    if (!time) throw json::Error::missing_field("time");
    if (!id) throw json::Error::missing_field("id");
    if (!name) throw json::Error::missing_field("name");
    if (!platform) throw json::Error::missing_field("platform");
  }
};

DeviceInfo read_info(json::Reader& reader) {
  expect_object(reader, "struct DeviceInfo");
  return reader.read_map([](json::MapAccess& access) {
    DeviceInfo info;
    DeviceKeys keys;
    while (auto key = access.next_key()) {
      if (!keys.read(access.reader(), *key, info)) skip_value(access.reader());
    }
    keys.require();
    return info;
  });
}

Record read_record(json::Reader& reader) {
  expect_object(reader, "struct Record");
  return reader.read_map([](json::MapAccess& access) {
    Record record;
    bool verifier = false;
    bool info = false;
    bool legacy = false;
    bool origin = false;
    auto& in = access.reader();
    while (auto key = access.next_key()) {
      if (*key == "verifier") {
        mark_seen(verifier, *key);
        record.verifier = read_value<Bytes32>(in);
      } else if (*key == "info") {
        mark_seen(info, *key);
        in.parse_object_colon();
        record.info = read_info(in);
      } else if (*key == "legacy") {
        mark_seen(legacy, *key);
        record.legacy = read_value<bool>(in);
      } else if (*key == "origin") {
        mark_seen(origin, *key);
        record.origin = read_value<std::optional<Bytes32>>(in);
      } else {
        skip_value(in);
      }
    }
    if (!verifier) throw json::Error::missing_field("verifier");
    if (!info) throw json::Error::missing_field("info");
    return record;
  });
}

Grants read_grants(json::Reader& reader) {
  expect_object(reader, "struct Grants");
  return reader.read_map([](json::MapAccess& access) {
    Grants grants;
    bool scope = false;
    bool generation = false;
    bool records = false;
    auto& in = access.reader();
    while (auto key = access.next_key()) {
      if (*key == "scope") {
        mark_seen(scope, *key);
        grants.scope = read_value<std::optional<Bytes32>>(in);
      } else if (*key == "generation") {
        mark_seen(generation, *key);
        grants.generation = read_value<Bytes32>(in);
      } else if (*key == "records") {
        mark_seen(records, *key);
        in.parse_object_colon();
        grants.records = read_array(in, read_record);
      } else {
        skip_value(in);
      }
    }
    if (!generation) throw json::Error::missing_field("generation");
    if (!records) throw json::Error::missing_field("records");
    return grants;
  });
}

LegacyDevice read_legacy_device(json::Reader& reader) {
  expect_object(reader, "struct LegacyDevice");
  return reader.read_map([](json::MapAccess& access) {
    LegacyDevice device;
    bool hwid = false;
    DeviceKeys keys;
    auto& in = access.reader();
    while (auto key = access.next_key()) {
      if (*key == "hwid") {
        mark_seen(hwid, *key);
        device.hwid = read_value<std::string>(in);
      } else if (!keys.read(in, *key, device.info)) {
        skip_value(in);
      }
    }
    if (!hwid) throw json::Error::missing_field("hwid");
    keys.require();
    return device;
  });
}

// The whole text as one value with nothing but blanks after it.
template <class T, class Read>
vqx::Result<T, std::string> read_whole(std::string_view text, Read read) {
  using Outcome = vqx::Result<T, std::string>;
  // The reader walks UTF-8 only; decrypted bytes are not checked anywhere before.
  if (!vqx::is_valid_utf8(text)) return Outcome::failure("the text is not valid UTF-8");
  try {
    json::Reader reader(text);
    T value = read(reader);
    reader.finish();
    return Outcome::success(std::move(value));
  } catch (const json::Error& error) {
    return Outcome::failure(error.text());
  }
}

}  // namespace

std::string Grants::to_json() const {
  json::Writer writer;
  writer.begin_object();
  writer.key("scope");
  if (scope) {
    write_bytes(writer, *scope);
  } else {
    writer.null();
  }
  writer.key("generation");
  write_bytes(writer, generation);
  writer.key("records");
  writer.begin_array();
  for (const Record& record : records) write_record(writer, record);
  writer.end_array();
  writer.end_object();
  return writer.take();
}

vqx::Result<Grants, std::string> Grants::from_json(std::string_view text) {
  return read_whole<Grants>(text, read_grants);
}

vqx::Result<std::vector<LegacyDevice>, std::string> legacy_devices_from_json(std::string_view text) {
  return read_whole<std::vector<LegacyDevice>>(
      text, [](json::Reader& reader) { return read_array(reader, read_legacy_device); });
}

std::optional<Bytes32> legacy_verifier(const LegacyDevice& device) {
  if (device.hwid.empty()) return std::nullopt;
  json::Writer writer;
  writer.begin_array();
  writer.begin_array();
  for (const char byte : device.hwid) writer.unsigned_integer(static_cast<unsigned char>(byte));
  writer.end_array();
  writer.string(device.info.id);
  writer.string(device.info.name);
  writer.string(device.info.platform);
  writer.end_array();
  return sha256(writer.text());
}

}  // namespace marovane::trusted_devices
