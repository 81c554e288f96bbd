#include "ipc/data_codec.h"

#include "ipc/json/reader.h"
#include "ipc/json/tagged.h"
#include "ipc/json/utf8.h"
#include "ipc/json/writer.h"

namespace marovane::ipc {
namespace {

const json::EnumNames kDataNames{"Data", kDataVariantNames};

}  // namespace

std::string encode_data(const Data& value) {
  json::Writer writer;
  json::write_adjacently_tagged(writer, value, kDataNames);
  return writer.take();
}

json::Result<Data> decode_data_verbose(std::string_view frame) {
  if (!json::is_valid_utf8(frame)) return json::Error::custom("the frame is not valid UTF-8");
  return json::capture([&] {
    json::Reader reader(frame);
    Data value = json::read_adjacently_tagged<Data>(reader, kDataNames);
    reader.finish();
    return value;
  });
}

std::optional<Data> decode_data(std::string_view frame) {
  auto result = decode_data_verbose(frame);
  if (!result) return std::nullopt;
  return std::move(result).value();
}

}  // namespace marovane::ipc
