#include "ipc/file_transfer.h"

#include <new>
#include <utility>

namespace marovane::ipc {

FS::FS() = default;
FS::FS(const FS& other) = default;
FS::FS(FS&& other) noexcept = default;
FS& FS::operator=(const FS& other) {
  if (this != &other) *this = FS(other);
  return *this;
}
// Destroyed and built again, as `Data` is (see data.cpp).
FS& FS::operator=(FS&& other) noexcept {
  if (this != &other) {
    this->~FS();
    ::new (static_cast<void*>(this)) FS(std::move(other));
  }
  return *this;
}
FS::~FS() = default;

bool operator==(const FS& a, const FS& b) {
  return static_cast<const FS::Variant&>(a) == static_cast<const FS::Variant&>(b);
}

}  // namespace marovane::ipc

namespace marovane::ipc::json {
namespace {

const EnumNames kFsNames{"FS", kFsVariantNames};

}  // namespace

FS Codec<FS>::read(Reader& reader) { return read_adjacently_tagged<FS>(reader, kFsNames); }

FS Codec<FS>::read(BufferedValue&& value) { return read_adjacently_tagged<FS>(std::move(value), kFsNames); }

void Codec<FS>::write(Writer& writer, const FS& value) { write_adjacently_tagged(writer, value, kFsNames); }

}  // namespace marovane::ipc::json
