#include "ipc/trusted_device_messages.h"

namespace marovane::ipc::json {
namespace {

const FixedSequenceTexts kRecordIdTexts{"an array of length 32", "an array of length 32"};

}  // namespace

RecordId Codec<RecordId>::read(Reader& reader) {
  RecordId out{};
  read_fixed_sequence(reader, out.size(), kRecordIdTexts,
                      [&](std::size_t i) { out[i] = Codec<std::uint8_t>::read(reader); });
  return out;
}

RecordId Codec<RecordId>::read(BufferedValue&& value) {
  RecordId out{};
  read_fixed_sequence(std::move(value), out.size(), kRecordIdTexts,
                      [&](std::size_t i, BufferedValue&& item) { out[i] = Codec<std::uint8_t>::read(std::move(item)); });
  return out;
}

void Codec<RecordId>::write(Writer& writer, const RecordId& value) {
  writer.begin_array();
  for (const std::uint8_t byte : value) writer.unsigned_integer(byte);
  writer.end_array();
}

}  // namespace marovane::ipc::json
