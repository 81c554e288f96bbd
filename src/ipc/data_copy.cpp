#include "ipc/data.h"

// Copies apart from data.cpp: each is a switch over every record, and the file holding both
// would be one of the slowest to compile.
namespace marovane::ipc {

Data::Data(const Data& other) = default;

// A copy then a move, rather than the variant's own assignment, which compiles an assignment
// and a construction for every record.
Data& Data::operator=(const Data& other) {
  if (this != &other) *this = Data(other);
  return *this;
}

}  // namespace marovane::ipc
