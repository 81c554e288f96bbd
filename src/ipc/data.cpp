#include "ipc/data.h"

#include <new>
#include <utility>

namespace marovane::ipc {

Data::Data() = default;
Data::Data(Data&& other) noexcept = default;

// The value is destroyed and built again from `other`, rather than by the variant's own
// assignment, which compiles an assignment and a replacement for every pair of records.
// Nothing derives from `Data`, and the move cannot throw.
Data& Data::operator=(Data&& other) noexcept {
  if (this != &other) {
    this->~Data();
    ::new (static_cast<void*>(this)) Data(std::move(other));
  }
  return *this;
}
Data::~Data() = default;

bool operator==(const Data& a, const Data& b) {
  return static_cast<const Data::Variant&>(a) == static_cast<const Data::Variant&>(b);
}

}  // namespace marovane::ipc
