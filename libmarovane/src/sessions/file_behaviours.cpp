// The file service of a file-transfer session: listings of both sides, transfers, and the
// create, rename and remove requests, each reported as the session events the UI waits for.

#include <string>

#include "behaviours/core_runtime.h"
#include "behaviours/define.h"
#include "behaviours/test_configuration.h"
#include "log/log.h"
#include "sessions/file_transfers.h"
#include "sessions/peer_files.h"
#include "sessions/peer_flow.h"
#include "sessions/session_peer_options.h"
#include "sessions/session_registry.h"
#include "sessions/session_streams.h"

namespace marovane::standin {

namespace {

// This computer is a Mac to the UI.
constexpr const char* kLocalPlatform = "Mac OS";
constexpr const char* kStandinError = "STANDIN_ERROR";

PeerPaths localSide() { return PeerPaths::local(CoreRuntime::instance().homeDir()); }

PeerPaths peerSide() {
  const auto configuration = testConfiguration();
  const PeerConfiguration& peer = configuration->peer;
  return PeerPaths::peer(peer.fileRoot.empty() ? CoreRuntime::instance().homeDir() : peer.fileRoot,
                         peer.platform == "Windows");
}

PeerPaths sideOf(bool isRemote) { return isRemote ? peerSide() : localSide(); }

void postToSession(const std::string& sessionId, const Json& event) {
  const std::string text = event.dump();
  for (std::int64_t port : SessionStreams::instance().ports(sessionId)) postItem(port, eventItem(text));
}

std::string text(std::int64_t value) { return std::to_string(value); }

void reportDone(const std::string& sessionId, std::int32_t id, std::int32_t fileNum) {
  postToSession(sessionId, {{"name", "job_done"}, {"id", text(id)}, {"file_num", text(fileNum)}});
}

void reportError(const std::string& sessionId, std::int32_t id, const FileError& error, std::int32_t fileNum = 0) {
  postToSession(sessionId, {{"name", "job_error"}, {"id", text(id)}, {"err", error.text}, {"file_num", text(fileNum)}});
}

void reportOutcome(const std::string& sessionId, std::int32_t id, const std::optional<FileError>& error,
                   std::int32_t fileNum = 0) {
  if (error) {
    reportError(sessionId, id, *error, fileNum);
  } else {
    reportDone(sessionId, id, fileNum);
  }
}

TransferEnv transferEnv(const std::string& sessionId) {
  TransferEnv env;
  env.local = localSide();
  env.peer = peerSide();
  env.bytesPerSecond = testConfiguration()->peer.transferRate;
  env.report = [sessionId](const Json& event) { postToSession(sessionId, event); };
  return env;
}

template <typename T>
const T* valueOf(const std::variant<T, FileError>& result, std::string* error) {
  if (const auto* failed = std::get_if<FileError>(&result)) {
    *error = failed->text;
    return nullptr;
  }
  return &std::get<T>(result);
}

void defineListings() {
  define<Op::session_read_local_dir_sync>([](const auto& args) -> Json {
    std::string error;
    const auto result = readDirectory(localSide(), args.path, args.showHidden);
    if (const Json* listing = valueOf(result, &error)) return listing->dump();
    throw OperationFailure(kStandinError, error);
  });
  define<Op::session_read_remote_dir>([](const auto& args) -> Json {
    std::string error;
    const auto result = readDirectory(peerSide(), args.path, args.includeHidden);
    if (const Json* listing = valueOf(result, &error)) {
      postToSession(args.sessionId, {{"name", "file_dir"}, {"value", listing->dump()}, {"is_local", "false"}});
    } else {
      reportError(args.sessionId, 0, {error});
    }
    return nullptr;
  });
  define<Op::session_read_local_empty_dirs_recursive_sync>([](const auto& args) -> Json {
    std::string error;
    const auto result = readEmptyDirs(localSide(), args.path, args.includeHidden);
    if (const Json* dirs = valueOf(result, &error)) return dirs->dump();
    throw OperationFailure(kStandinError, error);
  });
  define<Op::session_read_remote_empty_dirs_recursive_sync>([](const auto& args) -> Json {
    std::string error;
    const auto result = readEmptyDirs(peerSide(), args.path, args.includeHidden);
    const Json* dirs = valueOf(result, &error);
    // The answer has no error form: a folder that cannot be read has no empty folders to make.
    if (!dirs) vqx::log::get("libmarovane::files")->warn("empty dirs of {}: {}", args.path, error);
    const Json value{{"path", args.path}, {"empty_dirs", dirs ? *dirs : Json::array()}};
    postToSession(args.sessionId, {{"name", "empty_dirs"}, {"value", value.dump()}, {"is_local", "false"}});
    return nullptr;
  });
  define<Op::session_read_dir_to_remove_recursive>([](const auto& args) -> Json {
    std::string error;
    const auto result = readFilesToRemove(sideOf(args.isRemote), args.actId, args.path, args.showHidden);
    if (const Json* listing = valueOf(result, &error)) {
      postToSession(args.sessionId, {{"name", "file_dir"},
                                     {"value", listing->dump()},
                                     {"is_local", args.isRemote ? "false" : "true"}});
    } else {
      reportError(args.sessionId, args.actId, {error});
    }
    return nullptr;
  });
}

void defineChanges() {
  define<Op::session_remove_file>([](const auto& args) -> Json {
    reportOutcome(args.sessionId, args.actId, removeFile(sideOf(args.isRemote), args.path), args.fileNum);
    return nullptr;
  });
  define<Op::session_remove_all_empty_dirs>([](const auto& args) -> Json {
    reportOutcome(args.sessionId, args.actId, removeEmptyDirs(sideOf(args.isRemote), args.path));
    return nullptr;
  });
  define<Op::session_create_dir>([](const auto& args) -> Json {
    reportOutcome(args.sessionId, args.actId, createDir(sideOf(args.isRemote), args.path));
    return nullptr;
  });
  define<Op::session_rename_file>([](const auto& args) -> Json {
    reportOutcome(args.sessionId, args.actId, renameEntry(sideOf(args.isRemote), args.path, args.newName));
    return nullptr;
  });
}

void defineTransfers() {
  define<Op::session_send_files>([](const auto& args) -> Json {
    const std::string peerId = SessionRegistry::instance().peerIdOf(args.sessionId).value_or("");
    FileTransfers::instance().send(
        args.sessionId, peerId,
        {args.actId, args.path, args.to, args.fileNum, args.includeHidden, args.isRemote, false},
        transferEnv(args.sessionId));
    return nullptr;
  });
  define<Op::session_add_job>([](const auto& args) -> Json {
    const std::string peerId = SessionRegistry::instance().peerIdOf(args.sessionId).value_or("");
    FileTransfers::instance().add(
        args.sessionId, peerId,
        {args.actId, args.path, args.to, args.fileNum, args.includeHidden, args.isRemote, true},
        transferEnv(args.sessionId));
    return nullptr;
  });
  define<Op::session_resume_job>([](const auto& args) -> Json {
    FileTransfers::instance().resume(args.sessionId, args.actId);
    return nullptr;
  });
  define<Op::session_cancel_job>([](const auto& args) -> Json {
    FileTransfers::instance().cancel(args.sessionId, args.actId);
    return nullptr;
  });
  define<Op::session_set_confirm_override_file>([](const auto& args) -> Json {
    FileTransfers::instance().confirm(args.sessionId, args.actId, args.fileNum, args.needOverride, args.remember);
    return nullptr;
  });
}

}  // namespace

void defineFileService() {
  defineListings();
  defineChanges();
  defineTransfers();
  define<Op::session_get_platform>([](const auto& args) -> Json {
    return args.isRemote ? testConfiguration()->peer.platform : std::string(kLocalPlatform);
  });
  define<Op::session_get_peer_option>([](const auto& args) -> Json { return peerOption(args.sessionId, args.name); });
}

std::optional<Json> lastJobEvent(const std::string& peerId) {
  const auto job = FileTransfers::instance().stored(peerId);
  if (!job) return std::nullopt;
  const Json value{{"remote", job->remote}, {"to", job->to},           {"show_hidden", job->showHidden},
                   {"file_num", job->fileNum}, {"is_remote", job->isRemote}, {"auto_start", false}};
  return Json{{"name", "load_last_job"}, {"value", value.dump()}};
}

}  // namespace marovane::standin
