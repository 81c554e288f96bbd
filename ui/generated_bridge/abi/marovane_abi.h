#pragma once

// The C records that cross between the UI and the core library: the message record through
// which the core hands values to the UI, the wire records in which the UI passes texts and
// lists, and the post function. Shared by the UI and the stand-in core; the exports themselves
// are declared in the generated "generated_bridge/marovane_exports.h".

#include <stdbool.h>
#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define MAROVANE_EXPORT __attribute__((visibility("default")))

// Kinds of a PortMessage.
enum {
  MV_PORT_NULL = 0,
  MV_PORT_BOOL = 1,
  MV_PORT_INT32 = 2,
  MV_PORT_INT64 = 3,
  MV_PORT_DOUBLE = 4,
  MV_PORT_STRING = 5,
  MV_PORT_LIST = 6,
  MV_PORT_TYPED_LIST = 7,
  MV_PORT_EXTERNAL_TYPED_LIST = 8
};

// Element kinds of the typed lists (3 is not a valid element kind).
enum {
  MV_ELEMENT_BYTES = 0,
  MV_ELEMENT_INT8 = 1,
  MV_ELEMENT_UINT8 = 2,
  MV_ELEMENT_INT16 = 4,
  MV_ELEMENT_UINT16 = 5,
  MV_ELEMENT_INT32 = 6,
  MV_ELEMENT_UINT32 = 7,
  MV_ELEMENT_INT64 = 8,
  MV_ELEMENT_UINT64 = 9,
  MV_ELEMENT_FLOAT32 = 10,
  MV_ELEMENT_FLOAT64 = 11
};

// Called by the UI once, with the element count and the peer, when it drops a typed list that
// lies in the core's memory.
typedef void (*MarovaneReleaseFn)(intptr_t count, void* peer);

// A value handed from the core to the UI. The kind sits at offset 0 and the value at offset 8.
typedef struct PortMessage {
  int32_t kind;
  union {
    uint8_t flag;  // MV_PORT_BOOL: non-zero means true
    int32_t int32;
    int64_t int64;
    double real;
    const char* text;  // NUL-terminated UTF-8
    struct {
      int64_t count;
      struct PortMessage** items;
    } list;
    struct {
      int32_t element;
      int64_t count;
      const void* data;
    } typed;
    struct {
      int32_t element;
      int64_t count;
      void* data;
      void* peer;
      MarovaneReleaseFn release;
    } external;
  } value;
} PortMessage;

// The result of a synchronous export: a PortMessage list [payload, ok], handed back to the core
// through free_WireSyncReturn.
typedef PortMessage* WireSyncReturn;

// The UI's post function: the core delivers a message to a reply port with it, from any thread.
typedef bool (*MarovanePostFn)(int64_t port, PortMessage* message);

// Wire records: the core allocates them, the UI fills the buffer of the first field.
typedef struct wire_uint_8_list {
  uint8_t* ptr;
  int32_t len;
} wire_uint_8_list;

typedef struct wire_int_32_list {
  int32_t* ptr;
  int32_t len;
} wire_int_32_list;

typedef struct wire_StringList {
  wire_uint_8_list** ptr;
  int32_t len;
} wire_StringList;

// The frame export that the window binds itself: the session id as NUL-terminated UTF-8 text
// and the display; the frame's bytes, or null when there is none.
MAROVANE_EXPORT const uint8_t* session_get_rgba(const char* session_id, int32_t display);

#ifdef __cplusplus
}  // extern "C"

static_assert(sizeof(void*) == 8, "the message layout assumes 64-bit pointers");
static_assert(offsetof(PortMessage, value) == 8);
static_assert(offsetof(PortMessage, value.list.items) == 16);
static_assert(offsetof(PortMessage, value.typed.count) == 16);
static_assert(offsetof(PortMessage, value.typed.data) == 24);
static_assert(offsetof(PortMessage, value.external.peer) == 32);
static_assert(offsetof(PortMessage, value.external.release) == 40);
#endif
