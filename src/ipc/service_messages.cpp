#include "ipc/service_messages.h"

#include <new>
#include <utility>

#include "ipc/json/record.h"

namespace marovane::ipc {

DataPortableService::DataPortableService() = default;
DataPortableService::DataPortableService(const DataPortableService& other) = default;
DataPortableService::DataPortableService(DataPortableService&& other) noexcept = default;
DataPortableService& DataPortableService::operator=(const DataPortableService& other) {
  if (this != &other) *this = DataPortableService(other);
  return *this;
}
DataPortableService& DataPortableService::operator=(DataPortableService&& other) noexcept {
  if (this != &other) {
    this->~DataPortableService();
    ::new (static_cast<void*>(this)) DataPortableService(std::move(other));
  }
  return *this;
}
DataPortableService::~DataPortableService() = default;

bool operator==(const DataPortableService& a, const DataPortableService& b) {
  return static_cast<const DataPortableService::Variant&>(a) == static_cast<const DataPortableService::Variant&>(b);
}

}  // namespace marovane::ipc

namespace marovane::ipc::json {

template <>
struct RecordFields<Cursor> {
  static constexpr auto list = std::tuple{field("x", &Cursor::x), field("y", &Cursor::y), field("argb", &Cursor::argb),
                                          field("btns", &Cursor::btns), field("text", &Cursor::text)};
};

namespace {

const EnumNames kPrivacyModeNames{"PrivacyModeState", kPrivacyModeStateNames};
const EnumNames kPortableServiceNames{"DataPortableService", kDataPortableServiceNames};
const EnumNames kCustomEventNames{"CustomEvent", ipc::kCustomEventNames};

}  // namespace

Cursor Codec<Cursor>::read(Reader& reader) { return read_plain_record<Cursor>(reader, "Cursor"); }

Cursor Codec<Cursor>::read(BufferedValue&& value) { return read_plain_record<Cursor>(std::move(value), "Cursor"); }

void Codec<Cursor>::write(Writer& writer, const Cursor& value) {
  writer.begin_object();
  writer.key("t");
  writer.string("Cursor");
  detail::for_each_field(RecordFields<Cursor>::list, [&](const auto& f, std::size_t) {
    using Member = std::decay_t<decltype(value.*(f.member))>;
    writer.key(f.name);
    Codec<Member>::write(writer, value.*(f.member));
  });
  writer.end_object();
}

PrivacyModeState Codec<PrivacyModeState>::read(Reader& reader) {
  return read_adjacently_tagged<PrivacyModeState>(reader, kPrivacyModeNames);
}
PrivacyModeState Codec<PrivacyModeState>::read(BufferedValue&& value) {
  return read_adjacently_tagged<PrivacyModeState>(std::move(value), kPrivacyModeNames);
}
void Codec<PrivacyModeState>::write(Writer& writer, const PrivacyModeState& value) {
  write_adjacently_tagged(writer, value, kPrivacyModeNames);
}

DataPortableService Codec<DataPortableService>::read(Reader& reader) {
  return read_adjacently_tagged<DataPortableService>(reader, kPortableServiceNames);
}
DataPortableService Codec<DataPortableService>::read(BufferedValue&& value) {
  return read_adjacently_tagged<DataPortableService>(std::move(value), kPortableServiceNames);
}
void Codec<DataPortableService>::write(Writer& writer, const DataPortableService& value) {
  write_adjacently_tagged(writer, value, kPortableServiceNames);
}

CustomEvent Codec<CustomEvent>::read(Reader& reader) {
  return read_adjacently_tagged<CustomEvent>(reader, kCustomEventNames);
}
CustomEvent Codec<CustomEvent>::read(BufferedValue&& value) {
  return read_adjacently_tagged<CustomEvent>(std::move(value), kCustomEventNames);
}
void Codec<CustomEvent>::write(Writer& writer, const CustomEvent& value) {
  write_adjacently_tagged(writer, value, kCustomEventNames);
}

}  // namespace marovane::ipc::json
