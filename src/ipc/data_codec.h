#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "base/result.h"
#include "ipc/data.h"
#include "ipc/json/error.h"

// The JSON form of `Data`, one value per frame of the IPC channel.
//
// The encoder writes {"t":"<name>"} for a variant without content and {"t":"<name>","c":<content>}
// otherwise: compact, "t" first.
//
// The decoder takes one frame's bytes. The frame must be UTF-8 holding one JSON object or
// two-element array, with blanks around it at most:
//   - object: "t" (the name as a string, or {"<name>": null}) and "c" in either order, other keys
//     skipped; a repeated "t" or "c" is refused. With "t" first the content is decoded straight
//     from the text; with "c" first it is kept as a value and decoded once the tag is known. A
//     missing "c" is accepted for a variant without content (and gives no value for an optional
//     content);
//   - array: [<name as a string>, <content>], the content required (null for a unit variant).
// Arrays and objects of the tag or the content reaching nesting level 128 are refused; the value
// of a skipped key is not subject to that limit.
namespace marovane::ipc {

// The frame of a message. A value without a JSON form (a whiteboard cursor at a position that is
// not finite) fails; `encode_data` is for values known to have one and throws `json::Error`.
vqx::Result<std::string, json::Error> try_encode_data(const Data& value);
std::string encode_data(const Data& value);

// Nothing when the frame carries no message; the reason is not kept.
std::optional<Data> decode_data(std::string_view frame);

// The same, keeping the reason of a failure (its text ends with " at line L column C" when the
// failure was found in the text).
vqx::Result<Data, json::Error> decode_data_verbose(std::string_view frame);

}  // namespace marovane::ipc
