#include "standin/records.h"

#include "generated_bridge/marovane_exports.h"
#include "standin/messages.h"

namespace marovane::standin {

std::atomic<std::int64_t>& liveRecords() {
  static std::atomic<std::int64_t> count{0};
  return count;
}

std::atomic<std::int64_t>& syncReturnFrees() {
  static std::atomic<std::int64_t> count{0};
  return count;
}

void freeUint8List(wire_uint_8_list* record) {
  if (record == nullptr) return;
  delete[] record->ptr;
  delete record;
  --liveRecords();
}

void freeInt32List(wire_int_32_list* record) {
  if (record == nullptr) return;
  delete[] record->ptr;
  delete record;
  --liveRecords();
}

void freeStringList(wire_StringList* record) {
  if (record == nullptr) return;
  for (std::int32_t i = 0; i < record->len; ++i) freeUint8List(record->ptr[i]);
  delete[] record->ptr;
  delete record;
  --liveRecords();
}

WireSyncReturn syncReturn(PortMessage* payload, bool ok) {
  WireSyncReturn result = newList({payload, newBool(ok)});
  ++liveRecords();
  return result;
}

}  // namespace marovane::standin

using namespace marovane::standin;

// Records are allocated with one spare element so that a count of 0 still has a buffer.
extern "C" wire_uint_8_list* new_uint_8_list_0(int32_t len) {
  if (len < 0) return nullptr;
  try {
    auto* record = new wire_uint_8_list{new uint8_t[std::size_t(len) + 1](), len};
    ++liveRecords();
    return record;
  } catch (...) {
    return nullptr;
  }
}

extern "C" wire_int_32_list* new_int_32_list_0(int32_t len) {
  if (len < 0) return nullptr;
  try {
    auto* record = new wire_int_32_list{new int32_t[std::size_t(len) + 1](), len};
    ++liveRecords();
    return record;
  } catch (...) {
    return nullptr;
  }
}

extern "C" wire_StringList* new_StringList_0(int32_t len) {
  if (len < 0) return nullptr;
  try {
    auto* record = new wire_StringList{new wire_uint_8_list*[std::size_t(len) + 1](), len};
    ++liveRecords();
    return record;
  } catch (...) {
    return nullptr;
  }
}

extern "C" void free_WireSyncReturn(WireSyncReturn ptr) {
  ++syncReturnFrees();
  if (ptr == nullptr) return;
  freeMessage(ptr);
  --liveRecords();
}
