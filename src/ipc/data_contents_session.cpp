#include "ipc/data_contents.h"

namespace marovane::ipc::data {
namespace {

const json::FixedSequenceTexts kSwitchSidesUuidTexts{"tuple variant Data::SwitchSidesUuid",
                                                     "tuple variant Data::SwitchSidesUuid with 4 elements"};

template <class Source>
void read_switch_sides_element(SwitchSidesUuid& out, std::size_t index, Source&& source) {
  auto& [uuid, key, mode, result] = out.c;
  switch (index) {
    case 0: uuid = json::Codec<std::string>::read(std::forward<Source>(source)); break;
    case 1: key = json::Codec<std::string>::read(std::forward<Source>(source)); break;
    case 2: mode = json::Codec<SwitchSidesUuidMode>::read(std::forward<Source>(source)); break;
    default: result = json::Codec<std::optional<bool>>::read(std::forward<Source>(source)); break;
  }
}

}  // namespace

SwitchSidesUuid SwitchSidesUuid::read_content(json::Reader& reader) {
  SwitchSidesUuid out;
  json::read_fixed_sequence(reader, 4, kSwitchSidesUuidTexts,
                            [&](std::size_t i) { read_switch_sides_element(out, i, reader); });
  return out;
}

SwitchSidesUuid SwitchSidesUuid::read_content(json::BufferedValue&& value) {
  SwitchSidesUuid out;
  json::read_fixed_sequence(std::move(value), 4, kSwitchSidesUuidTexts, [&](std::size_t i, json::BufferedValue&& item) {
    read_switch_sides_element(out, i, std::move(item));
  });
  return out;
}

void SwitchSidesUuid::write_content(json::Writer& writer, const SwitchSidesUuid& value) {
  json::Codec<decltype(value.c)>::write(writer, value.c);
}

}  // namespace marovane::ipc::data

namespace marovane::ipc::json {

template struct AlternativeRange<Data, 23, 42>;

}  // namespace marovane::ipc::json
