#pragma once

#include <cstddef>

#include "ipc/data.h"
#include "ipc/json/tagged.h"

// The contents of `Data` are read and written by variant index in five ranges, each compiled in a
// file of its own (data_contents_*.cpp), so that no one file instantiates the decoders of all 61
// contents on both routes. data_codec.cpp only picks the range an index falls in.
namespace marovane::ipc {

// Login, ChatMessage and SwitchPermission: strict records.
using LoginChatContents = json::AlternativeRange<Data, 0, 3>;
// SystemInfo to Deployed: the options, configuration and proxy records among them.
using OptionsContents = json::AlternativeRange<Data, 3, 23>;
// Keyboard to CmErr.
using SessionContents = json::AlternativeRange<Data, 23, 42>;
// ReadJobInitResult to AllFilesResult: the connection manager's read-job records.
using ReadJobContents = json::AlternativeRange<Data, 42, 48>;
// CheckHwcodec to ControlPermissionsRemoteModify.
using ServiceContents = json::AlternativeRange<Data, 48, 61>;

static_assert(LoginChatContents::kLast == OptionsContents::kFirst && OptionsContents::kLast == SessionContents::kFirst &&
              SessionContents::kLast == ReadJobContents::kFirst && ReadJobContents::kLast == ServiceContents::kFirst &&
              ServiceContents::kLast == kDataVariantNames.size());

}  // namespace marovane::ipc

namespace marovane::ipc::json {

extern template struct AlternativeRange<Data, 0, 3>;
extern template struct AlternativeRange<Data, 3, 23>;
extern template struct AlternativeRange<Data, 23, 42>;
extern template struct AlternativeRange<Data, 42, 48>;
extern template struct AlternativeRange<Data, 48, 61>;

}  // namespace marovane::ipc::json
