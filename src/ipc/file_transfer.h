#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <variant>
#include <vector>

#include "ipc/byte_string.h"
#include "ipc/json/tagged.h"
#include "ipc/outcome.h"
#include "ipc/record_variant.h"

// File transfers between a user's processes: the file-system requests of the nested enum `FS`
// (content of the `Data` variant "FS") and the connection manager's answers about a read job
// (six `Data` variants of their own). Records are read strictly (see json/record.h).
namespace marovane::ipc {

using Bytes = std::vector<std::uint8_t>;

namespace fs {

struct ReadEmptyDirs {
  std::string dir;
  bool include_hidden = false;
  friend bool operator==(const ReadEmptyDirs&, const ReadEmptyDirs&) = default;
};

struct ReadDir {
  std::string dir;
  bool include_hidden = false;
  friend bool operator==(const ReadDir&, const ReadDir&) = default;
};

struct RemoveDir {
  std::string path;
  std::int32_t id = 0;
  bool recursive = false;
  friend bool operator==(const RemoveDir&, const RemoveDir&) = default;
};

struct RemoveFile {
  std::string path;
  std::int32_t id = 0;
  std::int32_t file_num = 0;
  friend bool operator==(const RemoveFile&, const RemoveFile&) = default;
};

struct CreateDir {
  std::string path;
  std::int32_t id = 0;
  friend bool operator==(const CreateDir&, const CreateDir&) = default;
};

// One file of a write job: its name and its size in bytes; on the wire ["name", size].
using FileEntry = std::pair<std::string, std::uint64_t>;

struct NewWrite {
  std::string path;
  std::int32_t id = 0;
  std::int32_t file_num = 0;
  std::vector<FileEntry> files;
  bool overwrite_detection = false;
  std::uint64_t total_size = 0;
  std::int32_t conn_id = 0;
  friend bool operator==(const NewWrite&, const NewWrite&) = default;
};

struct CancelWrite {
  std::int32_t id = 0;
  friend bool operator==(const CancelWrite&, const CancelWrite&) = default;
};

struct WriteBlock {
  std::int32_t id = 0;
  std::int32_t file_num = 0;
  ByteString data;
  bool compressed = false;
  friend bool operator==(const WriteBlock&, const WriteBlock&) = default;
};

struct WriteDone {
  std::int32_t id = 0;
  std::int32_t file_num = 0;
  friend bool operator==(const WriteDone&, const WriteDone&) = default;
};

struct WriteError {
  std::int32_t id = 0;
  std::int32_t file_num = 0;
  std::string err;
  friend bool operator==(const WriteError&, const WriteError&) = default;
};

struct WriteOffset {
  std::int32_t id = 0;
  std::int32_t file_num = 0;
  std::uint32_t offset_blk = 0;
  friend bool operator==(const WriteOffset&, const WriteOffset&) = default;
};

struct CheckDigest {
  std::int32_t id = 0;
  std::int32_t file_num = 0;
  std::uint64_t file_size = 0;
  std::uint64_t last_modified = 0;
  bool is_upload = false;
  bool is_resume = false;
  friend bool operator==(const CheckDigest&, const CheckDigest&) = default;
};

// Carried as a bare byte array, not an object.
struct SendConfirm {
  Bytes c;
  friend bool operator==(const SendConfirm&, const SendConfirm&) = default;
};

struct Rename {
  std::int32_t id = 0;
  std::string path;
  std::string new_name;
  friend bool operator==(const Rename&, const Rename&) = default;
};

struct ReadFile {
  std::string path;
  std::int32_t id = 0;
  std::int32_t file_num = 0;
  bool include_hidden = false;
  std::int32_t conn_id = 0;
  bool overwrite_detection = false;
  friend bool operator==(const ReadFile&, const ReadFile&) = default;
};

struct CancelRead {
  std::int32_t id = 0;
  std::int32_t conn_id = 0;
  friend bool operator==(const CancelRead&, const CancelRead&) = default;
};

struct SendConfirmForRead {
  std::int32_t id = 0;
  std::int32_t file_num = 0;
  bool skip = false;
  std::uint32_t offset_blk = 0;
  std::int32_t conn_id = 0;
  friend bool operator==(const SendConfirmForRead&, const SendConfirmForRead&) = default;
};

struct ReadAllFiles {
  std::string path;
  std::int32_t id = 0;
  bool include_hidden = false;
  std::int32_t conn_id = 0;
  friend bool operator==(const ReadAllFiles&, const ReadAllFiles&) = default;
};

}  // namespace fs

// A file-system request, in the declared order of its 18 variants. Its copy, move, destruction
// and comparison are compiled in file_transfer.cpp (see RecordVariant).
struct FS final : RecordVariant<fs::ReadEmptyDirs, fs::ReadDir, fs::RemoveDir, fs::RemoveFile, fs::CreateDir,
                          fs::NewWrite, fs::CancelWrite, fs::WriteBlock, fs::WriteDone, fs::WriteError,
                          fs::WriteOffset, fs::CheckDigest, fs::SendConfirm, fs::Rename, fs::ReadFile,
                          fs::CancelRead, fs::SendConfirmForRead, fs::ReadAllFiles> {
  using RecordVariant::RecordVariant;

  FS();
  FS(const FS& other);
  FS(FS&& other) noexcept;
  FS& operator=(const FS& other);
  FS& operator=(FS&& other) noexcept;
  ~FS();

  friend bool operator==(const FS& a, const FS& b);
};

inline constexpr std::array<std::string_view, 18> kFsVariantNames = {
    "ReadEmptyDirs", "ReadDir",     "RemoveDir",  "RemoveFile", "CreateDir",   "NewWrite",
    "CancelWrite",   "WriteBlock",  "WriteDone",  "WriteError", "WriteOffset", "CheckDigest",
    "SendConfirm",   "Rename",      "ReadFile",   "CancelRead", "SendConfirmForRead",
    "ReadAllFiles"};
static_assert(kFsVariantNames.size() == std::variant_size_v<FS::Variant>);

namespace data {

// The connection manager's records about a read job.
struct ReadJobInitResult {
  std::int32_t id = 0;
  std::int32_t file_num = 0;
  bool include_hidden = false;
  std::int32_t conn_id = 0;
  Outcome<Bytes> result;
  friend bool operator==(const ReadJobInitResult&, const ReadJobInitResult&) = default;
};

// The block's bytes travel outside the JSON form: the writer leaves them out and a reader
// gives them empty.
struct FileBlockFromCM {
  std::int32_t id = 0;
  std::int32_t file_num = 0;
  Bytes block;
  bool compressed = false;
  std::int32_t conn_id = 0;
  friend bool operator==(const FileBlockFromCM&, const FileBlockFromCM&) = default;
};

struct FileReadDone {
  std::int32_t id = 0;
  std::int32_t file_num = 0;
  std::int32_t conn_id = 0;
  friend bool operator==(const FileReadDone&, const FileReadDone&) = default;
};

struct FileReadError {
  std::int32_t id = 0;
  std::int32_t file_num = 0;
  std::string err;
  std::int32_t conn_id = 0;
  friend bool operator==(const FileReadError&, const FileReadError&) = default;
};

// Unlike `fs::CheckDigest` it has no is_upload, and last_modified comes before file_size.
struct FileDigestFromCM {
  std::int32_t id = 0;
  std::int32_t file_num = 0;
  std::uint64_t last_modified = 0;
  std::uint64_t file_size = 0;
  bool is_resume = false;
  std::int32_t conn_id = 0;
  friend bool operator==(const FileDigestFromCM&, const FileDigestFromCM&) = default;
};

struct AllFilesResult {
  std::int32_t id = 0;
  std::int32_t conn_id = 0;
  std::string path;
  Outcome<Bytes> result;
  friend bool operator==(const AllFilesResult&, const AllFilesResult&) = default;
};

}  // namespace data
}  // namespace marovane::ipc

namespace marovane::ipc::json {

// A kept list of files reserves room for at most this many entries up front.
template <>
constexpr std::size_t reserve_cap<fs::FileEntry>() {
  return 32768;
}

#define MAROVANE_IPC_FIELD(Type, name) field(#name, &Type::name)

template <>
struct RecordFields<fs::ReadEmptyDirs> {
  static constexpr auto list = std::tuple{MAROVANE_IPC_FIELD(fs::ReadEmptyDirs, dir),
                                          MAROVANE_IPC_FIELD(fs::ReadEmptyDirs, include_hidden)};
};
template <>
struct RecordFields<fs::ReadDir> {
  static constexpr auto list = std::tuple{MAROVANE_IPC_FIELD(fs::ReadDir, dir),
                                          MAROVANE_IPC_FIELD(fs::ReadDir, include_hidden)};
};
template <>
struct RecordFields<fs::RemoveDir> {
  static constexpr auto list =
      std::tuple{MAROVANE_IPC_FIELD(fs::RemoveDir, path), MAROVANE_IPC_FIELD(fs::RemoveDir, id),
                 MAROVANE_IPC_FIELD(fs::RemoveDir, recursive)};
};
template <>
struct RecordFields<fs::RemoveFile> {
  static constexpr auto list =
      std::tuple{MAROVANE_IPC_FIELD(fs::RemoveFile, path), MAROVANE_IPC_FIELD(fs::RemoveFile, id),
                 MAROVANE_IPC_FIELD(fs::RemoveFile, file_num)};
};
template <>
struct RecordFields<fs::CreateDir> {
  static constexpr auto list =
      std::tuple{MAROVANE_IPC_FIELD(fs::CreateDir, path), MAROVANE_IPC_FIELD(fs::CreateDir, id)};
};
template <>
struct RecordFields<fs::NewWrite> {
  static constexpr auto list = std::tuple{
      MAROVANE_IPC_FIELD(fs::NewWrite, path),       MAROVANE_IPC_FIELD(fs::NewWrite, id),
      MAROVANE_IPC_FIELD(fs::NewWrite, file_num),   MAROVANE_IPC_FIELD(fs::NewWrite, files),
      MAROVANE_IPC_FIELD(fs::NewWrite, overwrite_detection),
      MAROVANE_IPC_FIELD(fs::NewWrite, total_size), MAROVANE_IPC_FIELD(fs::NewWrite, conn_id)};
};
template <>
struct RecordFields<fs::CancelWrite> {
  static constexpr auto list = std::tuple{MAROVANE_IPC_FIELD(fs::CancelWrite, id)};
};
template <>
struct RecordFields<fs::WriteBlock> {
  static constexpr auto list =
      std::tuple{MAROVANE_IPC_FIELD(fs::WriteBlock, id), MAROVANE_IPC_FIELD(fs::WriteBlock, file_num),
                 MAROVANE_IPC_FIELD(fs::WriteBlock, data), MAROVANE_IPC_FIELD(fs::WriteBlock, compressed)};
};
template <>
struct RecordFields<fs::WriteDone> {
  static constexpr auto list =
      std::tuple{MAROVANE_IPC_FIELD(fs::WriteDone, id), MAROVANE_IPC_FIELD(fs::WriteDone, file_num)};
};
template <>
struct RecordFields<fs::WriteError> {
  static constexpr auto list =
      std::tuple{MAROVANE_IPC_FIELD(fs::WriteError, id), MAROVANE_IPC_FIELD(fs::WriteError, file_num),
                 MAROVANE_IPC_FIELD(fs::WriteError, err)};
};
template <>
struct RecordFields<fs::WriteOffset> {
  static constexpr auto list =
      std::tuple{MAROVANE_IPC_FIELD(fs::WriteOffset, id), MAROVANE_IPC_FIELD(fs::WriteOffset, file_num),
                 MAROVANE_IPC_FIELD(fs::WriteOffset, offset_blk)};
};
template <>
struct RecordFields<fs::CheckDigest> {
  static constexpr auto list = std::tuple{
      MAROVANE_IPC_FIELD(fs::CheckDigest, id),        MAROVANE_IPC_FIELD(fs::CheckDigest, file_num),
      MAROVANE_IPC_FIELD(fs::CheckDigest, file_size), MAROVANE_IPC_FIELD(fs::CheckDigest, last_modified),
      MAROVANE_IPC_FIELD(fs::CheckDigest, is_upload), MAROVANE_IPC_FIELD(fs::CheckDigest, is_resume)};
};
template <>
struct RecordFields<fs::Rename> {
  static constexpr auto list =
      std::tuple{MAROVANE_IPC_FIELD(fs::Rename, id), MAROVANE_IPC_FIELD(fs::Rename, path),
                 MAROVANE_IPC_FIELD(fs::Rename, new_name)};
};
template <>
struct RecordFields<fs::ReadFile> {
  static constexpr auto list = std::tuple{
      MAROVANE_IPC_FIELD(fs::ReadFile, path),           MAROVANE_IPC_FIELD(fs::ReadFile, id),
      MAROVANE_IPC_FIELD(fs::ReadFile, file_num),       MAROVANE_IPC_FIELD(fs::ReadFile, include_hidden),
      MAROVANE_IPC_FIELD(fs::ReadFile, conn_id),        MAROVANE_IPC_FIELD(fs::ReadFile, overwrite_detection)};
};
template <>
struct RecordFields<fs::CancelRead> {
  static constexpr auto list =
      std::tuple{MAROVANE_IPC_FIELD(fs::CancelRead, id), MAROVANE_IPC_FIELD(fs::CancelRead, conn_id)};
};
template <>
struct RecordFields<fs::SendConfirmForRead> {
  using S = fs::SendConfirmForRead;
  static constexpr auto list =
      std::tuple{MAROVANE_IPC_FIELD(S, id), MAROVANE_IPC_FIELD(S, file_num), MAROVANE_IPC_FIELD(S, skip),
                 MAROVANE_IPC_FIELD(S, offset_blk), MAROVANE_IPC_FIELD(S, conn_id)};
};
template <>
struct RecordFields<fs::ReadAllFiles> {
  static constexpr auto list =
      std::tuple{MAROVANE_IPC_FIELD(fs::ReadAllFiles, path), MAROVANE_IPC_FIELD(fs::ReadAllFiles, id),
                 MAROVANE_IPC_FIELD(fs::ReadAllFiles, include_hidden),
                 MAROVANE_IPC_FIELD(fs::ReadAllFiles, conn_id)};
};

template <>
struct RecordFields<data::ReadJobInitResult> {
  using R = data::ReadJobInitResult;
  static constexpr auto list =
      std::tuple{MAROVANE_IPC_FIELD(R, id), MAROVANE_IPC_FIELD(R, file_num), MAROVANE_IPC_FIELD(R, include_hidden),
                 MAROVANE_IPC_FIELD(R, conn_id), MAROVANE_IPC_FIELD(R, result)};
};
template <>
struct RecordFields<data::FileBlockFromCM> {
  using R = data::FileBlockFromCM;
  static constexpr auto list = std::tuple{MAROVANE_IPC_FIELD(R, id), MAROVANE_IPC_FIELD(R, file_num),
                                          MAROVANE_IPC_FIELD(R, compressed), MAROVANE_IPC_FIELD(R, conn_id)};
};
template <>
struct RecordFields<data::FileReadDone> {
  using R = data::FileReadDone;
  static constexpr auto list =
      std::tuple{MAROVANE_IPC_FIELD(R, id), MAROVANE_IPC_FIELD(R, file_num), MAROVANE_IPC_FIELD(R, conn_id)};
};
template <>
struct RecordFields<data::FileReadError> {
  using R = data::FileReadError;
  static constexpr auto list = std::tuple{MAROVANE_IPC_FIELD(R, id), MAROVANE_IPC_FIELD(R, file_num),
                                          MAROVANE_IPC_FIELD(R, err), MAROVANE_IPC_FIELD(R, conn_id)};
};
template <>
struct RecordFields<data::FileDigestFromCM> {
  using R = data::FileDigestFromCM;
  static constexpr auto list =
      std::tuple{MAROVANE_IPC_FIELD(R, id),        MAROVANE_IPC_FIELD(R, file_num),
                 MAROVANE_IPC_FIELD(R, last_modified), MAROVANE_IPC_FIELD(R, file_size),
                 MAROVANE_IPC_FIELD(R, is_resume), MAROVANE_IPC_FIELD(R, conn_id)};
};
template <>
struct RecordFields<data::AllFilesResult> {
  using R = data::AllFilesResult;
  static constexpr auto list = std::tuple{MAROVANE_IPC_FIELD(R, id), MAROVANE_IPC_FIELD(R, conn_id),
                                          MAROVANE_IPC_FIELD(R, path), MAROVANE_IPC_FIELD(R, result)};
};

#undef MAROVANE_IPC_FIELD

// The `FS` value: adjacently tagged, one level below the `Data` envelope. Compiled once, in
// file_transfer.cpp.
template <>
struct Codec<FS> {
  static FS read(Reader& reader);
  static FS read(BufferedValue&& value);
  static void write(Writer& writer, const FS& value);
};

}  // namespace marovane::ipc::json
