#pragma once

#include <atomic>
#include <cstdint>

#include "generated_bridge/abi/marovane_abi.h"

namespace marovane::standin {

// Counters behind the test controls. Live records are the wire records and synchronous results
// that the stand-in made and has not freed yet.
std::atomic<std::int64_t>& liveRecords();
std::atomic<std::int64_t>& syncReturnFrees();

// Frees an argument record that a call handed over (null is allowed).
void freeUint8List(wire_uint_8_list* record);
void freeInt32List(wire_int_32_list* record);
void freeStringList(wire_StringList* record);

// Wraps a payload into the [payload, ok] result of a synchronous export.
WireSyncReturn syncReturn(PortMessage* payload, bool ok);

}  // namespace marovane::standin
