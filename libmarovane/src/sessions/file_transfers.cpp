#include "sessions/file_transfers.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <vector>

#include "config/atomic_file.h"
#include "config/paths.h"
#include "log/log.h"

namespace marovane::standin {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;
using Clock = std::chrono::steady_clock;

namespace {

// Large blocks keep the copy near the disk's speed; a limited link copies a tenth of a second's
// worth at a time, so it can be paced and stopped.
constexpr std::int64_t kBlockBytes = 8 << 20;
constexpr std::int64_t kMinPacedBytes = 64 << 10;
constexpr auto kProgressInterval = std::chrono::milliseconds(200);
// Written beside the target while the file is incomplete.
constexpr const char* kPartSuffix = ".mvpart";

auto logger() { return vqx::log::get("libmarovane::files"); }

// A descriptor that closes itself.
class Fd {
 public:
  Fd() = default;
  explicit Fd(int fd) : fd_(fd) {}
  Fd(Fd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  Fd& operator=(Fd&& other) noexcept {
    reset(std::exchange(other.fd_, -1));
    return *this;
  }
  ~Fd() { reset(); }
  int get() const { return fd_; }
  explicit operator bool() const { return fd_ >= 0; }
  void reset(int fd = -1) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = fd;
  }

 private:
  int fd_ = -1;
};

std::string text(std::int64_t value) { return std::to_string(value); }

// The hidden name a file is written under until it is complete. It must fit where the name
// itself fits: a name too long for the prefix and suffix keeps its beginning (whole UTF-8
// characters) and a hash of the whole name, so the same file finds its part again on resume.
std::string partName(const std::string& name) {
  std::string part = "." + name + kPartSuffix;
  if (part.size() <= NAME_MAX) return part;
  std::uint64_t hash = 14695981039346656037ull;  // FNV-1a
  for (unsigned char c : name) {
    hash ^= c;
    hash *= 1099511628211ull;
  }
  char hex[17];
  std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(hash));
  const std::string tail = std::string("~") + hex + kPartSuffix;
  std::size_t keep = NAME_MAX - 1 - tail.size();
  // Not in the middle of a character: a continuation byte is never where a character begins.
  while (keep > 0 && (static_cast<unsigned char>(name[keep]) & 0xC0) == 0x80) --keep;
  return "." + name.substr(0, keep) + tail;
}

// Opens (creating it when missing) a folder below `parent` without following a link in its
// place: no write ever passes through a link below the target folder.
std::variant<Fd, FileError> openDirBelow(int parent, const std::string& name) {
  if (::mkdirat(parent, name.c_str(), 0755) != 0) {
    if (errno != EEXIST) return osError(errno);
    struct stat existing {};
    if (::fstatat(parent, name.c_str(), &existing, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(existing.st_mode)) {
      return osError(ELOOP);
    }
  }
  Fd dir(::openat(parent, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  if (!dir) return osError(errno);
  return dir;
}

std::vector<std::string> components(const std::string& rel) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (start <= rel.size()) {
    const std::size_t end = rel.find('/', start);
    const std::string part = rel.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (!part.empty()) parts.push_back(part);
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return parts;
}

// Same size and the same bytes.
bool identical(const fs::path& source, int dir, const std::string& name) {
  Fd a(::open(source.c_str(), O_RDONLY | O_CLOEXEC));
  Fd b(::openat(dir, name.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
  struct stat sa {}, sb {};
  if (!a || !b || ::fstat(a.get(), &sa) != 0 || ::fstat(b.get(), &sb) != 0) return false;
  if (!S_ISREG(sb.st_mode) || sa.st_size != sb.st_size) return false;
  std::vector<char> ba(1 << 20), bb(1 << 20);
  for (;;) {
    const ssize_t na = ::read(a.get(), ba.data(), ba.size());
    if (na < 0) return false;
    if (na == 0) return true;
    ssize_t got = 0;
    while (got < na) {
      const ssize_t nb = ::read(b.get(), bb.data() + got, std::size_t(na - got));
      if (nb <= 0) return false;
      got += nb;
    }
    if (std::memcmp(ba.data(), bb.data(), std::size_t(na)) != 0) return false;
  }
}

// Allocates the part file's blocks from `offset` to `size` in one go, so the copy's writes
// neither reserve blocks nor lengthen the file one by one. Only ever a speed-up: where it fails
// (no such call here, or no room for all of it at once) the file keeps its length and the copy
// itself meets whatever error there is.
bool reserve(int fd, off_t offset, off_t size) {
  if (size <= offset) return false;
  if (::fallocate(fd, 0, offset, size - offset) == 0) return true;
  // A refused allocation may have lengthened the file by what it got; a file that cannot be
  // cut back counts as reserved, so it is trimmed to what was copied at the end.
  return ::ftruncate(fd, offset) != 0;
}

}  // namespace

struct FileTransfers::Job {
  TransferRequest request;
  TransferEnv env;
  std::atomic<bool> cancelled = false;
  std::atomic<bool> closing = false;
  // Guarded by FileTransfers::mutex_.
  std::optional<std::int32_t> asking;
  std::optional<bool> answer;
  std::optional<bool> remembered;
};

namespace {

enum class Outcome { Finished, Failed, Cancelled, Closed };

struct PlannedFile {
  fs::path source;
  std::string rel;  // "" for a single file
  std::int64_t size = 0;
};

// Runs one job on its session's worker. Waits (for an answer, for the link's pace) go through
// `wait`, which returns early when the job is stopped.
class JobRun {
 public:
  using Wait = std::function<void(Clock::time_point until)>;
  using Ask = std::function<std::optional<bool>(std::int32_t fileNum, const std::string& path, bool same)>;

  JobRun(FileTransfers::Job& job, Wait wait, Ask ask) : job_(job), wait_(std::move(wait)), ask_(std::move(ask)) {}

  Outcome run(std::int32_t* stoppedAt);

 private:
  const TransferRequest& req() const { return job_.request; }
  const PeerPaths& sourceSide() const { return req().isRemote ? job_.env.peer : job_.env.local; }
  const PeerPaths& targetSide() const { return req().isRemote ? job_.env.local : job_.env.peer; }
  bool stopped() const { return job_.cancelled || job_.closing; }
  Outcome stopOutcome() const { return job_.closing ? Outcome::Closed : Outcome::Cancelled; }

  void report(Json event) { job_.env.report(event); }
  Outcome fail(const FileError& error, std::int32_t fileNum) {
    report({{"name", "job_error"}, {"id", text(req().id)}, {"err", error.text}, {"file_num", text(fileNum)}});
    return Outcome::Failed;
  }
  double speed() const {
    const double seconds = std::chrono::duration<double>(Clock::now() - started_).count();
    return seconds > 0 ? double(copied_) / seconds : 0.0;
  }
  void progress(std::int32_t fileNum, bool force) {
    const auto now = Clock::now();
    if (!force && now - lastProgress_ < kProgressInterval) return;
    lastProgress_ = now;
    report({{"name", "job_progress"},
            {"id", text(req().id)},
            {"file_num", text(fileNum)},
            {"speed", std::to_string(speed())},
            {"finished_size", text(finished_)}});
  }
  // Keeps the copy at the link's pace.
  void pace() {
    if (job_.env.bytesPerSecond <= 0) return;
    const auto due = started_ + std::chrono::duration_cast<Clock::duration>(
                                    std::chrono::duration<double>(double(copied_) / double(job_.env.bytesPerSecond)));
    if (due > Clock::now()) wait_(due);
  }

  std::variant<std::vector<PlannedFile>, FileError> plan(const fs::path& source, bool* isDir);
  // Copies one file into `name` of the folder `dir`; nullopt when it was copied.
  std::optional<Outcome> copy(const PlannedFile& file, std::int32_t fileNum, int dir, const std::string& name);

  FileTransfers::Job& job_;
  Wait wait_;
  Ask ask_;
  Clock::time_point started_ = Clock::now();
  Clock::time_point lastProgress_{};
  std::int64_t finished_ = 0;  // bytes of the job that are on the target (with earlier runs')
  std::int64_t copied_ = 0;    // bytes this run copied
};

std::variant<std::vector<PlannedFile>, FileError> JobRun::plan(const fs::path& source, bool* isDir) {
  struct stat st {};
  if (::stat(source.c_str(), &st) != 0) return osError(errno);
  *isDir = S_ISDIR(st.st_mode);
  if (!*isDir) return std::vector<PlannedFile>{{source, "", st.st_size}};
  auto found = sourceFiles(source, req().includeHidden);
  if (auto* error = std::get_if<FileError>(&found)) return *error;
  std::vector<PlannedFile> files;
  for (const SourceFile& file : std::get<std::vector<SourceFile>>(found)) {
    files.push_back({source / file.rel, file.rel, file.size});
  }
  return files;
}

std::optional<Outcome> JobRun::copy(const PlannedFile& file, std::int32_t fileNum, int dir, const std::string& name) {
  Fd in(::open(file.source.c_str(), O_RDONLY | O_CLOEXEC));
  if (!in) return fail(osError(errno), fileNum);
  struct stat st {};
  if (::fstat(in.get(), &st) != 0) return fail(osError(errno), fileNum);
  const std::string part = partName(name);
  off_t offset = 0;
  Fd out;
  if (req().resume && fileNum == req().fileNum) {
    out = Fd(::openat(dir, part.c_str(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC));
    struct stat written {};
    if (out && ::fstat(out.get(), &written) == 0 && S_ISREG(written.st_mode) && written.st_size <= st.st_size) {
      offset = written.st_size;
    } else {
      out.reset();
    }
  }
  if (!out) out = Fd(::openat(dir, part.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644));
  if (!out) return fail(osError(errno), fileNum);
  ::posix_fadvise(in.get(), offset, 0, POSIX_FADV_SEQUENTIAL);
  const bool reserved = reserve(out.get(), offset, st.st_size);
  off_t inOffset = offset;
  off_t outOffset = offset;
  // A reserved part file is as long as the whole file from the start; kept or renamed, it must
  // be as long as what was copied: a resumed job goes on after the part file's length.
  auto trimmed = [&] { return !reserved || outOffset == st.st_size || ::ftruncate(out.get(), outOffset) == 0; };
  auto drop = [&](Outcome outcome) {
    const bool keep = outcome == Outcome::Closed && trimmed();
    out.reset();
    if (!keep) ::unlinkat(dir, part.c_str(), 0);
    return outcome;
  };
  finished_ += offset;
  // A resumed file says at once where it goes on from.
  if (offset > 0) progress(fileNum, true);
  std::vector<char> buffer;
  const std::int64_t block =
      job_.env.bytesPerSecond > 0 ? std::clamp(job_.env.bytesPerSecond / 10, kMinPacedBytes, kBlockBytes) : kBlockBytes;
  while (inOffset < st.st_size) {
    if (stopped()) return drop(stopOutcome());
    const std::size_t want = std::size_t(std::min<std::int64_t>(block, st.st_size - inOffset));
    ssize_t n = ::copy_file_range(in.get(), &inOffset, out.get(), &outOffset, want, 0);
    if (n < 0 && (errno == EXDEV || errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP)) {
      buffer.resize(want);
      n = ::pread(in.get(), buffer.data(), want, inOffset);
      if (n > 0) {
        ssize_t put = 0;
        while (put < n) {
          const ssize_t w = ::pwrite(out.get(), buffer.data() + put, std::size_t(n - put), outOffset + put);
          if (w < 0) {
            n = -1;
            break;
          }
          put += w;
        }
        if (n > 0) {
          inOffset += n;
          outOffset += n;
        }
      }
    }
    if (n < 0) {
      const FileError error = osError(errno);
      drop(Outcome::Failed);
      return fail(error, fileNum);
    }
    if (n == 0) break;  // the source got shorter meanwhile
    finished_ += n;
    copied_ += n;
    progress(fileNum, false);
    pace();
  }
  if (stopped()) return drop(stopOutcome());
  if (!trimmed()) {
    const FileError error = osError(errno);
    drop(Outcome::Failed);
    return fail(error, fileNum);
  }
  const timespec times[2] = {st.st_atim, st.st_mtim};
  ::futimens(out.get(), times);
  out.reset();
  if (::renameat(dir, part.c_str(), dir, name.c_str()) != 0) {
    const FileError error = osError(errno);
    ::unlinkat(dir, part.c_str(), 0);
    return fail(error, fileNum);
  }
  return std::nullopt;
}

Outcome JobRun::run(std::int32_t* stoppedAt) {
  *stoppedAt = req().fileNum;
  const auto source = sourceSide().toDisk(req().source);
  const auto target = targetSide().toDisk(req().to);
  if (!source || !target) return fail(osError(ENOENT), 0);
  bool isDir = false;
  auto planned = plan(*source, &isDir);
  if (auto* error = std::get_if<FileError>(&planned)) return fail(*error, 0);
  const auto& files = std::get<std::vector<PlannedFile>>(planned);
  std::int64_t total = 0;
  for (const PlannedFile& file : files) total += file.size;
  report({{"name", "update_folder_files"},
          {"info", Json{{"id", req().id}, {"num_entries", files.size()}, {"total_size", double(total)}}.dump()}});
  for (std::size_t i = 0; i < std::min<std::size_t>(files.size(), std::size_t(std::max(0, req().fileNum))); ++i) {
    finished_ += files[i].size;
  }

  Fd parent(::open(target->parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!parent) return fail(osError(errno), 0);
  Fd root;
  if (isDir) {
    auto opened = openDirBelow(parent.get(), target->filename().string());
    if (auto* error = std::get_if<FileError>(&opened)) return fail(*error, 0);
    root = std::move(std::get<Fd>(opened));
  }

  std::size_t skipped = 0;
  for (std::size_t i = std::size_t(std::max(0, req().fileNum)); i < files.size(); ++i) {
    const auto fileNum = static_cast<std::int32_t>(i);
    *stoppedAt = fileNum;
    if (stopped()) return stopOutcome();
    const PlannedFile& file = files[i];
    int dir = parent.get();
    std::string name = target->filename().string();
    Fd below;
    if (isDir) {
      auto parts = components(file.rel);
      name = parts.back();
      parts.pop_back();
      dir = root.get();
      for (const std::string& part : parts) {
        auto opened = openDirBelow(dir, part);
        if (auto* error = std::get_if<FileError>(&opened)) return fail(*error, fileNum);
        below = std::move(std::get<Fd>(opened));
        dir = below.get();
      }
    }
    struct stat existing {};
    if (::fstatat(dir, name.c_str(), &existing, AT_SYMLINK_NOFOLLOW) == 0) {
      if (S_ISDIR(existing.st_mode)) return fail(osError(EISDIR), fileNum);
      const fs::path shown = isDir ? *target / file.rel : *target;
      const std::optional<bool> overwrite =
          ask_(fileNum, targetSide().fromDisk(shown), identical(file.source, dir, name));
      if (stopped()) return stopOutcome();
      if (overwrite != true) {
        ++skipped;
        finished_ += file.size;
        continue;
      }
    }
    if (auto outcome = copy(file, fileNum, dir, name)) return *outcome;
  }
  if (!files.empty() && skipped == files.size()) {
    report({{"name", "job_error"}, {"id", text(req().id)}, {"err", "skipped"}, {"file_num", text(files.size() - 1)}});
    return Outcome::Finished;
  }
  progress(files.empty() ? 0 : static_cast<std::int32_t>(files.size() - 1), true);
  report({{"name", "job_done"},
          {"id", text(req().id)},
          {"file_num", text(files.empty() ? 0 : std::int64_t(files.size() - 1))},
          {"speed", std::to_string(speed())}});
  return Outcome::Finished;
}

fs::path storePath() { return vqx::config::config_dir("file_transfers.json"); }

Json readStore() {
  const fs::path path = storePath();
  if (path.empty()) return Json::object();
  std::ifstream file(path);
  if (!file) return Json::object();
  Json json = Json::parse(file, nullptr, false);
  return json.is_object() ? json : Json::object();
}

void writeStore(const Json& json) {
  const fs::path path = storePath();
  if (path.empty()) return;
  if (auto error = vqx::config::write_file_atomically(path, json.dump())) {
    logger()->error("Failed to store the unfinished transfer: {}", error->message());
  }
}

}  // namespace

FileTransfers& FileTransfers::instance() {
  static auto* transfers = new FileTransfers;  // outlives the worker threads at exit
  return *transfers;
}

void FileTransfers::enqueue(const std::string& sessionId, std::shared_ptr<Job> job) {
  std::shared_ptr<Session>& session = sessions_[sessionId];
  if (!session) session = std::make_shared<Session>();
  session->queue.push_back(std::move(job));
  if (!session->worker.joinable()) session->worker = std::thread([this, sessionId] { run(sessionId); });
  wake_.notify_all();
}

void FileTransfers::send(const std::string& sessionId, const std::string& peerId, TransferRequest request,
                         TransferEnv env) {
  auto job = std::make_shared<Job>();
  job->request = std::move(request);
  job->env = std::move(env);
  std::lock_guard lock(mutex_);
  enqueue(sessionId, job);
  sessions_[sessionId]->peerId = peerId;
}

void FileTransfers::add(const std::string& sessionId, const std::string& peerId, TransferRequest request,
                        TransferEnv env) {
  auto job = std::make_shared<Job>();
  job->request = std::move(request);
  job->request.resume = true;
  job->env = std::move(env);
  {
    std::lock_guard lock(mutex_);
    std::shared_ptr<Session>& session = sessions_[sessionId];
    if (!session) session = std::make_shared<Session>();
    session->peerId = peerId;
    session->paused[job->request.id] = job;
  }
  // The session has taken the job over; it is stored again if it stays unfinished.
  forgetStored(peerId);
}

void FileTransfers::resume(const std::string& sessionId, std::int32_t id) {
  std::lock_guard lock(mutex_);
  auto it = sessions_.find(sessionId);
  if (it == sessions_.end()) return;
  auto paused = it->second->paused.find(id);
  if (paused == it->second->paused.end()) return;
  std::shared_ptr<Job> job = paused->second;
  it->second->paused.erase(paused);
  enqueue(sessionId, job);
}

std::shared_ptr<FileTransfers::Job> FileTransfers::find(const std::string& sessionId, std::int32_t id) {
  auto it = sessions_.find(sessionId);
  if (it == sessions_.end()) return nullptr;
  Session& session = *it->second;
  if (session.current && session.current->request.id == id) return session.current;
  for (const auto& job : session.queue) {
    if (job->request.id == id) return job;
  }
  return nullptr;
}

void FileTransfers::cancel(const std::string& sessionId, std::int32_t id) {
  std::lock_guard lock(mutex_);
  auto it = sessions_.find(sessionId);
  if (it == sessions_.end()) return;
  Session& session = *it->second;
  if (auto paused = session.paused.find(id); paused != session.paused.end()) {
    session.paused.erase(paused);
    return;
  }
  std::erase_if(session.queue, [id](const auto& job) { return job->request.id == id; });
  if (session.current && session.current->request.id == id) session.current->cancelled = true;
  wake_.notify_all();
}

void FileTransfers::confirm(const std::string& sessionId, std::int32_t id, std::int32_t fileNum, bool overwrite,
                            bool remember) {
  std::lock_guard lock(mutex_);
  std::shared_ptr<Job> job = find(sessionId, id);
  if (!job) return;
  if (remember) job->remembered = overwrite;
  if (job->asking == fileNum) job->answer = overwrite;
  wake_.notify_all();
}

void FileTransfers::run(std::string sessionId) {
  std::unique_lock lock(mutex_);
  std::shared_ptr<Session> session = sessions_[sessionId];
  for (;;) {
    wake_.wait(lock, [&] { return session->stopping || !session->queue.empty(); });
    if (session->stopping) return;
    std::shared_ptr<Job> job = session->queue.front();
    session->queue.pop_front();
    session->current = job;
    lock.unlock();

    auto wait = [this, job](Clock::time_point until) {
      std::unique_lock held(mutex_);
      wake_.wait_until(held, until, [&] { return job->cancelled || job->closing; });
    };
    auto ask = [this, job](std::int32_t fileNum, const std::string& path, bool same) -> std::optional<bool> {
      std::unique_lock held(mutex_);
      if (job->remembered) return job->remembered;
      job->asking = fileNum;
      job->answer.reset();
      held.unlock();
      job->env.report({{"name", "override_file_confirm"},
                       {"id", text(job->request.id)},
                       {"file_num", text(fileNum)},
                       {"read_path", path},
                       {"is_identical", same ? "true" : "false"},
                       {"is_upload", job->request.isRemote ? "false" : "true"}});
      held.lock();
      // A cancel or a close ends the wait: no job hangs on a question nobody answers.
      wake_.wait(held, [&] { return job->answer.has_value() || job->cancelled || job->closing; });
      job->asking.reset();
      return job->answer;
    };
    std::int32_t stoppedAt = 0;
    const Outcome outcome = JobRun(*job, wait, ask).run(&stoppedAt);

    lock.lock();
    session->current.reset();
    if (outcome == Outcome::Closed) store(session->peerId, *job, stoppedAt);
  }
}

void FileTransfers::closeSession(const std::string& sessionId) {
  std::shared_ptr<Session> session;
  {
    std::lock_guard lock(mutex_);
    auto it = sessions_.find(sessionId);
    if (it == sessions_.end()) return;
    session = it->second;
    sessions_.erase(it);
    session->stopping = true;
    if (session->current) {
      session->current->closing = true;
    } else if (!session->queue.empty()) {
      store(session->peerId, *session->queue.front(), session->queue.front()->request.fileNum);
    } else if (!session->paused.empty()) {
      const Job& job = *session->paused.begin()->second;
      store(session->peerId, job, job.request.fileNum);
    }
    wake_.notify_all();
  }
  if (session->worker.joinable()) session->worker.join();
}

void FileTransfers::clear() {
  std::map<std::string, std::shared_ptr<Session>> sessions;
  {
    std::lock_guard lock(mutex_);
    sessions.swap(sessions_);
    for (auto& [id, session] : sessions) {
      session->stopping = true;
      if (session->current) session->current->cancelled = true;
    }
    wake_.notify_all();
  }
  for (auto& [id, session] : sessions) {
    if (session->worker.joinable()) session->worker.join();
  }
}

void FileTransfers::store(const std::string& peerId, const Job& job, std::int32_t fileNum) {
  const TransferRequest& r = job.request;
  Json all = readStore();
  all[peerId] = {{"remote", r.isRemote ? r.source : r.to},
                 {"to", r.isRemote ? r.to : r.source},
                 {"show_hidden", r.includeHidden},
                 {"file_num", fileNum},
                 {"is_remote", r.isRemote}};
  writeStore(all);
}

void FileTransfers::forgetStored(const std::string& peerId) {
  std::lock_guard lock(mutex_);
  Json all = readStore();
  if (all.erase(peerId) > 0) writeStore(all);
}

std::optional<StoredJob> FileTransfers::stored(const std::string& peerId) {
  std::lock_guard lock(mutex_);
  const Json all = readStore();
  auto it = all.find(peerId);
  if (it == all.end() || !it->is_object()) return std::nullopt;
  StoredJob job;
  job.remote = it->value("remote", std::string());
  job.to = it->value("to", std::string());
  job.showHidden = it->value("show_hidden", false);
  job.fileNum = it->value("file_num", 0);
  job.isRemote = it->value("is_remote", false);
  return job;
}

}  // namespace marovane::standin
