#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <deque>

#include <nlohmann/json.hpp>

#include "sessions/peer_files.h"

namespace marovane::standin {

// One transfer as the UI asked for it: `source` and `to` are paths of their sides (the peer's
// for the source when `isRemote`, this computer's otherwise).
struct TransferRequest {
  std::int32_t id = 0;
  std::string source;
  std::string to;
  std::int32_t fileNum = 0;  // the first file to copy
  bool includeHidden = false;
  bool isRemote = false;
  bool resume = false;  // a restored job: its current file goes on after the bytes already written
};

// Where a transfer runs: both sides of the session, how fast the link is, and where its reports
// go (a session event as JSON).
struct TransferEnv {
  PeerPaths local = PeerPaths::local({});
  PeerPaths peer = PeerPaths::peer({}, false);
  std::int64_t bytesPerSecond = 0;  // 0: as fast as the disk goes
  std::function<void(const nlohmann::ordered_json& event)> report;
};

// An unfinished transfer kept when its session closed: "remote" is the path on the peer, "to"
// the path on this computer, as the "load_last_job" event carries them.
struct StoredJob {
  std::string remote;
  std::string to;
  bool showHidden = false;
  std::int32_t fileNum = 0;
  bool isRemote = false;
};

// The transfers of every file-transfer session. Each session has one worker thread that runs
// its jobs one after another: files and folders are copied in large blocks into a temporary
// name beside the target (renamed over it when complete), an existing target is asked about
// ("override_file_confirm") and the worker waits for the answer, and progress, completion and
// failures go out as session events. A cancelled or failed file leaves nothing under the
// target's name. A session that closes keeps its unfinished job for the next session to the
// same peer (`takeStored`).
//
// Called from the stand-in's exports and worker; each session's worker is its own thread. One
// lock guards the tables; a job's own fields are guarded by the same lock.
class FileTransfers {
 public:
  static FileTransfers& instance();

  void send(const std::string& sessionId, const std::string& peerId, TransferRequest request, TransferEnv env);
  // A restored job, paused until resumed.
  void add(const std::string& sessionId, const std::string& peerId, TransferRequest request, TransferEnv env);
  void resume(const std::string& sessionId, std::int32_t id);
  void cancel(const std::string& sessionId, std::int32_t id);
  void confirm(const std::string& sessionId, std::int32_t id, std::int32_t fileNum, bool overwrite, bool remember);
  // Stops the session's jobs; the unfinished one is stored for its peer.
  void closeSession(const std::string& sessionId);
  // The stored job of a peer, if any (it stays stored until a session takes it over).
  std::optional<StoredJob> stored(const std::string& peerId);
  // Stops every job without storing anything.
  void clear();

  struct Job;

 private:
  FileTransfers() = default;
  struct Session {
    std::string peerId;
    std::deque<std::shared_ptr<Job>> queue;
    std::map<std::int32_t, std::shared_ptr<Job>> paused;
    std::shared_ptr<Job> current;
    bool stopping = false;
    std::thread worker;
  };

  void enqueue(const std::string& sessionId, std::shared_ptr<Job> job);  // the caller holds mutex_
  void run(std::string sessionId);
  std::shared_ptr<Job> find(const std::string& sessionId, std::int32_t id);  // the caller holds mutex_
  void stopAll(bool keep);
  void store(const std::string& peerId, const Job& job, std::int32_t fileNum);
  void forgetStored(const std::string& peerId);

  std::mutex mutex_;
  std::condition_variable wake_;
  std::map<std::string, std::shared_ptr<Session>> sessions_;
};

}  // namespace marovane::standin
