#include "ipc/data.h"

namespace marovane::ipc {

Data::Data() = default;
Data::Data(Data&& other) noexcept = default;
Data& Data::operator=(Data&& other) noexcept = default;
Data::~Data() = default;

bool operator==(const Data& a, const Data& b) {
  return static_cast<const Data::Variant&>(a) == static_cast<const Data::Variant&>(b);
}

}  // namespace marovane::ipc
