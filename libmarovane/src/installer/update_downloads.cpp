#include "installer/update_downloads.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <random>
#include <system_error>
#include <thread>

#include <nlohmann/json.hpp>

#include "behaviours/root_paths.h"
#include "behaviours/test_configuration.h"
#include "config/app_name.h"
#include "installer/held_folders.h"
#include "installer/release_check.h"
#include "log/log.h"
#include "shell_behaviours/curl_library.h"
#include "url/url.h"

namespace marovane::standin {

namespace fs = std::filesystem;

namespace {

auto logger() { return vqx::log::get("libmarovane::update"); }

using Started = vqx::Result<std::string, std::string>;
using Installed = vqx::Result<fs::path, std::string>;

constexpr long kConnectSeconds = 10;
// A transfer slower than one byte a second for this long has stalled.
constexpr long kStallSeconds = 60;
constexpr long kBufferBytes = 512 * 1024;

std::string newDownloaderId() {
  static std::mutex mutex;
  static std::mt19937_64 generator{std::random_device{}()};
  std::lock_guard lock(mutex);
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string id;
  for (std::uint64_t bits = generator(), i = 0; i < 16; ++i, bits >>= 4) id += kDigits[bits & 0xF];
  return id;
}

// Waits until the file's (or folder's) contents are on the disk.
bool flushed(const fs::path& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return false;
  const bool synced = ::fsync(fd) == 0;
  const int syncError = errno;
  ::close(fd);
  errno = syncError;
  return synced;
}

void removeQuietly(const fs::path& folder) {
  std::error_code ignored;
  fs::remove_all(folder, ignored);
}

// A private folder of this user: made with mode 0700 when missing; an existing one must be a real
// folder of this user that nobody else can enter, so another user cannot plant a file there.
std::optional<std::string> ensurePrivateFolder(const fs::path& folder) {
  std::error_code error;
  fs::create_directories(folder.parent_path(), error);
  if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
    return "Cannot create " + folder.string() + ": " + std::strerror(errno);
  }
  struct stat status {};
  if (::lstat(folder.c_str(), &status) != 0) return "Cannot inspect " + folder.string() + ": " + std::strerror(errno);
  if (!S_ISDIR(status.st_mode) || status.st_uid != ::geteuid() || (status.st_mode & 077) != 0) {
    return folder.string() + " is not a private folder of this user";
  }
  return std::nullopt;
}

struct Transfer {
  const CurlLibrary* lib;
  CURL* handle;
  int fd;
  std::atomic<std::int64_t>& total;
  std::atomic<std::int64_t>& downloaded;
  std::atomic<bool>& cancelled;
  int writeError = 0;
};

std::size_t writeBody(char* data, std::size_t size, std::size_t count, void* target) {
  auto* transfer = static_cast<Transfer*>(target);
  const std::size_t bytes = size * count;
  if (transfer->cancelled.load()) return 0;
  if (transfer->total.load() < 0) {
    curl_off_t length = -1;
    transfer->lib->easyGetinfo(transfer->handle, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
    if (length >= 0) transfer->total.store(length);
  }
  for (std::size_t written = 0; written < bytes;) {
    const ssize_t n = ::write(transfer->fd, data + written, bytes - written);
    if (n < 0) {
      if (errno == EINTR) continue;
      transfer->writeError = errno;
      return 0;
    }
    written += std::size_t(n);
  }
  transfer->downloaded.fetch_add(std::int64_t(bytes));
  return bytes;
}

int onProgress(void* target, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  return static_cast<Transfer*>(target)->cancelled.load() ? 1 : 0;
}

}  // namespace

std::string downloadFileName(const std::string& url) {
  std::string path = url;
  if (auto parsed = vqx::url::parse(url)) path = parsed->path;
  const std::string segment = path.substr(path.find_last_of('/') + 1);
  std::string name;
  for (const char c : segment) {
    const bool kept = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                      c == '-' || c == '_' || c == '+';
    name += kept ? c : '_';
  }
  if (name.find_first_not_of('.') == std::string::npos) return "update";
  return name;
}

UpdateDownloads& UpdateDownloads::instance() {
  // Never destroyed: transfer threads may still report at exit, after the downloads went.
  static auto* downloads = [] {
    auto* made = new UpdateDownloads;
    std::atexit([] { instance().forget(); });
    return made;
  }();
  return *downloads;
}

void UpdateDownloads::removeLeftovers() {
  const fs::path root = privateFolder();
  std::error_code missing;
  if (!fs::exists(root, missing)) return;
  // Only a folder that is this user's alone is swept, never one somebody else put in its place.
  if (auto refused = ensurePrivateFolder(root)) {
    logger()->warn("leftover downloads are not removed: {}", *refused);
    return;
  }
  removeUnheldFolders(root);
}

fs::path UpdateDownloads::privateFolder() {
  return underRoot("/tmp") / (vqx::config::app_name() + "-" + std::to_string(::geteuid()) + "-updates");
}

vqx::Result<std::string, std::string> UpdateDownloads::start(const std::string& url) {
  if (auto refused = refusedRelease(url, testConfiguration()->home.releasePrefix)) return Started::failure(*refused);
  if (curlLibrary() == nullptr) return Started::failure("Cannot create an HTTP transfer");
  const fs::path root = privateFolder();
  if (auto refused = ensurePrivateFolder(root)) return Started::failure(*refused);
  auto download = std::make_shared<Download>();
  download->id = newDownloaderId();
  download->url = url;
  download->log = logger();
  auto held = HeldFolder::make(root, download->id);
  if (!held) return Started::failure(held.error());
  download->held = *held;
  download->folder = download->held->path();
  const std::string name = downloadFileName(url);
  download->partial = download->folder / ("." + name + ".part");
  download->complete = download->folder / name;
  {
    std::lock_guard lock(mutex_);
    downloads_[download->id] = download;
  }
  std::thread([this, download] { run(download); }).detach();
  download->log->info("downloader {} started", download->id);
  return Started::success(download->id);
}

void UpdateDownloads::run(std::shared_ptr<Download> download) {
  const int fd = ::open(download->partial.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) {
    settle(download, "Cannot create " + download->partial.string() + ": " + std::strerror(errno));
    return;
  }
  const CurlLibrary* lib = curlLibrary();
  std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(lib->easyInit(), lib->easyCleanup);
  if (!curl) {
    ::close(fd);
    settle(download, "Cannot create an HTTP transfer");
    return;
  }
  CURL* handle = curl.get();
  Transfer transfer{lib, handle, fd, download->total, download->downloaded, download->cancelled};
  lib->easySetopt(handle, CURLOPT_URL, download->url.c_str());
  lib->easySetopt(handle, CURLOPT_WRITEFUNCTION, &writeBody);
  lib->easySetopt(handle, CURLOPT_WRITEDATA, &transfer);
  lib->easySetopt(handle, CURLOPT_XFERINFOFUNCTION, &onProgress);
  lib->easySetopt(handle, CURLOPT_XFERINFODATA, &transfer);
  lib->easySetopt(handle, CURLOPT_NOPROGRESS, 0L);
  lib->easySetopt(handle, CURLOPT_FAILONERROR, 1L);
  lib->easySetopt(handle, CURLOPT_BUFFERSIZE, kBufferBytes);
  lib->easySetopt(handle, CURLOPT_NOSIGNAL, 1L);
  lib->easySetopt(handle, CURLOPT_CONNECTTIMEOUT, kConnectSeconds);
  lib->easySetopt(handle, CURLOPT_LOW_SPEED_LIMIT, 1L);
  lib->easySetopt(handle, CURLOPT_LOW_SPEED_TIME, kStallSeconds);
  lib->easySetopt(handle, CURLOPT_PROTOCOLS_STR, "http,https");
  // Proxy settings of the environment are not the core's: its requests go direct here.
  lib->easySetopt(handle, CURLOPT_PROXY, "");
  const CURLcode result = lib->easyPerform(handle);

  std::optional<std::string> error;
  long status = 0;
  lib->easyGetinfo(handle, CURLINFO_RESPONSE_CODE, &status);
  if (download->cancelled.load()) {
    error = "cancelled";
  } else if (transfer.writeError != 0) {
    error = "Cannot write " + download->partial.string() + ": " + std::strerror(transfer.writeError);
  } else if (status != 0 && (status < 200 || status > 299)) {
    error = "The release server answered " + std::to_string(status);
  } else if (result != CURLE_OK) {
    error = lib->easyStrerror(result);
  } else if (download->total.load() >= 0 && download->downloaded.load() != download->total.load()) {
    error = "The download ended after " + std::to_string(download->downloaded.load()) + " of " +
            std::to_string(download->total.load()) + " bytes";
  }
  // The bytes reach the disk before the file is installed (see install), not here: a download
  // goes at the speed of the network, while the disk catches up during the countdown.
  if (::close(fd) != 0 && !error) error = "Cannot write " + download->partial.string() + ": " + std::strerror(errno);
  if (!error && ::rename(download->partial.c_str(), download->complete.c_str()) != 0) {
    error = "Cannot complete " + download->complete.string() + ": " + std::strerror(errno);
  }
  settle(download, std::move(error));
}

void UpdateDownloads::settle(const std::shared_ptr<Download>& download, std::optional<std::string> error) {
  // What a cancelled or failed download wrote is gone before anyone can learn that it ended.
  const bool removed = download->cancelled.load() || error;
  if (removed) removeQuietly(download->folder);
  std::optional<fs::path> replaced;
  {
    std::lock_guard lock(mutex_);
    download->ended = true;
    if (download->cancelled.load()) {
      // Cancelled after the check above: the files go now, then the downloader.
      if (!removed) removeQuietly(download->folder);
      if (auto it = downloads_.find(download->id); it != downloads_.end() && it->second == download) downloads_.erase(it);
    } else if (error) {
      download->error = std::move(error);
    } else {
      const std::int64_t size = download->downloaded.load();
      download->total.store(size);  // a server that gave no length: the size is what came
      download->finished = true;
      auto& complete = complete_[download->url];
      if (!complete.folder.empty() && complete.folder != download->folder) replaced = complete.folder;
      complete = Complete{download->complete, download->held, download->folder, size};
    }
  }
  if (replaced) removeQuietly(*replaced);
  download->log->info("downloader {} ended: {}", download->id,
                 download->cancelled.load() ? "cancelled" : download->finished ? "complete" : download->error.value_or(""));
}

std::string UpdateDownloads::data(const std::string& id) {
  std::lock_guard lock(mutex_);
  const auto it = downloads_.find(id);
  if (it == downloads_.end()) return "error:Downloader not found";
  const Download& download = *it->second;
  const std::int64_t total = download.total.load();
  nlohmann::ordered_json answer{
      {"total_size", total < 0 ? nlohmann::ordered_json() : nlohmann::ordered_json(total)},
      {"downloaded_size", download.downloaded.load()},
      {"finished", download.finished},
      {"error", download.error ? nlohmann::ordered_json(*download.error) : nlohmann::ordered_json()}};
  return answer.dump();
}

void UpdateDownloads::cancel(const std::string& id) {
  std::lock_guard lock(mutex_);
  const auto it = downloads_.find(id);
  if (it == downloads_.end()) return;
  const std::shared_ptr<Download> download = it->second;
  download->cancelled.store(true);
  // A running transfer ends by itself at its next callback and then takes its files with it.
  if (!download->ended) return;
  // An ended one goes with its files at once; no poll finds it gone while they are still there.
  removeQuietly(download->folder);
  downloads_.erase(it);
  if (auto complete = complete_.find(download->url); complete != complete_.end() && complete->second.folder == download->folder) {
    complete_.erase(complete);
  }
}

void UpdateDownloads::remove(const std::string& id) {
  {
    std::lock_guard lock(mutex_);
    const auto it = downloads_.find(id);
    if (it == downloads_.end()) return;
    if (it->second->ended && it->second->finished) {
      downloads_.erase(it);
      return;
    }
  }
  cancel(id);
}

vqx::Result<fs::path, std::string> UpdateDownloads::install(const std::string& url, const fs::path& folder) {
  std::lock_guard lock(mutex_);
  const auto it = complete_.find(url);
  if (it == complete_.end()) return Installed::failure("There is no complete download of " + url);
  const Complete complete = it->second;
  struct stat status {};
  if (::lstat(complete.file.c_str(), &status) != 0 || !S_ISREG(status.st_mode) || status.st_size != complete.size) {
    return Installed::failure("The download of " + url + " is no longer complete");
  }
  // Every byte is on the disk before the file goes into the installation, and so is its new name
  // after: a crash never leaves a short file there.
  if (!flushed(complete.file)) return Installed::failure("Cannot write " + complete.file.string() + ": " + std::strerror(errno));
  std::error_code error;
  fs::create_directories(folder, error);
  if (error) return Installed::failure("Cannot create " + folder.string() + ": " + error.message());
  const fs::path installed = folder / complete.file.filename();
  if (::rename(complete.file.c_str(), installed.c_str()) != 0) {
    return Installed::failure("Cannot move the update into " + folder.string() + ": " + std::strerror(errno));
  }
  flushed(folder);
  complete_.erase(it);
  for (auto download = downloads_.begin(); download != downloads_.end();) {
    download = download->second->folder == complete.folder ? downloads_.erase(download) : std::next(download);
  }
  removeQuietly(complete.folder);
  logger()->info("the update is in {}", installed.string());
  return Installed::success(installed);
}

void UpdateDownloads::forget() {
  std::vector<fs::path> doomed;
  {
    std::lock_guard lock(mutex_);
    // A running transfer is not waited for: its files go now, and it ends at its next callback
    // (its process may end before that).
    for (auto& [id, download] : downloads_) {
      download->cancelled.store(true);
      doomed.push_back(download->folder);
    }
    downloads_.clear();
    for (auto& [url, complete] : complete_) doomed.push_back(complete.folder);
    complete_.clear();
  }
  for (const fs::path& folder : doomed) removeQuietly(folder);
}

}  // namespace marovane::standin
