#pragma once

// The record behind a texture pointer that the UI hands to the core with
// session_register_pixelbuffer_texture or session_register_gpu_texture. The core casts the
// pointer back to this record and delivers each frame of the display through `write`, from
// any of its threads. Shared by the UI and the stand-in core.
//
// The core stops calling `write` through a pointer once it was withdrawn (registered as 0) or
// replaced by another registration of the same session and display; the UI keeps the record
// alive for 100 ms after such a withdrawal before it frees it.

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// Bumped when the record's layout changes; the core refuses a record of another version.
#define MAROVANE_TEXTURE_VERSION 1

// Copies one frame into the texture: `height` rows of `width` pixels, each 4 bytes in the order
// blue, green, red, alpha, a row starting every `stride` bytes (stride >= width * 4). Thread-safe
// and non-blocking for the UI; returns 0 when the texture took the frame, -1 when the frame is
// malformed and -2 when the texture is closed.
typedef int32_t (*MarovaneTextureWriteFn)(void* owner, const uint8_t* bgra, int32_t width, int32_t height,
                                          int32_t stride);

typedef struct MarovaneTexture {
  uint32_t version;  // MAROVANE_TEXTURE_VERSION
  void* owner;       // passed back to `write` unchanged
  MarovaneTextureWriteFn write;
} MarovaneTexture;

#ifdef __cplusplus
}  // extern "C"
#endif
