#include "ipc/data_codec.h"

#include "ipc/data_contents.h"
#include "ipc/json/capture.h"
#include "ipc/json/reader.h"
#include "ipc/json/tagged.h"
#include "ipc/json/utf8.h"
#include "ipc/json/writer.h"

namespace marovane::ipc {
namespace {

const json::EnumNames kDataNames{"Data", kDataVariantNames};

// Calls `f` with the range of contents that holds variant `index`.
template <class F>
decltype(auto) in_range(std::size_t index, F&& f) {
  if (index < LoginChatContents::kLast) return f(LoginChatContents{});
  if (index < OptionsContents::kLast) return f(OptionsContents{});
  if (index < SessionContents::kLast) return f(SessionContents{});
  if (index < ReadJobContents::kLast) return f(ReadJobContents{});
  return f(ServiceContents{});
}

// The contents of all 61 variants, by index (see data_contents.h).
struct DataContents {
  static Data read(std::size_t index, json::Reader& reader, const json::EnumNames& names) {
    return in_range(index, [&](auto range) { return decltype(range)::read(index, reader, names); });
  }
  static Data read(std::size_t index, json::BufferedValue&& value, const json::EnumNames& names) {
    return in_range(index, [&](auto range) { return decltype(range)::read(index, std::move(value), names); });
  }
  static std::optional<Data> when_absent(std::size_t index) {
    return in_range(index, [&](auto range) { return decltype(range)::when_absent(index); });
  }
  static bool has_content(std::size_t index) {
    return in_range(index, [&](auto range) { return decltype(range)::has_content(index); });
  }
  static void write_content(json::Writer& writer, const Data& value) {
    in_range(value.index(), [&](auto range) { decltype(range)::write_content(writer, value); });
  }
};

}  // namespace

std::string encode_data(const Data& value) {
  json::Writer writer;
  json::write_adjacently_tagged<Data, DataContents>(writer, value, kDataNames);
  return writer.take();
}

vqx::Result<std::string, json::Error> try_encode_data(const Data& value) {
  return json::capture([&] { return encode_data(value); });
}

vqx::Result<Data, json::Error> decode_data_verbose(std::string_view frame) {
  if (!json::is_valid_utf8(frame)) return json::Error::custom("the frame is not valid UTF-8");
  return json::capture([&] {
    json::Reader reader(frame);
    Data value = json::read_adjacently_tagged<Data, DataContents>(reader, kDataNames);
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
