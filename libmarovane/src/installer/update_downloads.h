#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "base/result.h"

namespace vqx::log {
class Logger;
}

namespace marovane::standin {

class HeldFolder;

// The downloads of new releases that the UI starts and polls ("download-new-version",
// "download-data-", "cancel-downloader", "remove-downloader") and the installation of a complete
// one ("update-me"). Each download runs on a thread of its own into a folder of its own inside the
// user's private update folder below the root; the file keeps a temporary name until every byte
// the server announced is in, so a partial file is never taken for a release, and a download that
// is cancelled or fails leaves no file behind. Nor does one still there when the process ends:
// the core throws its downloads away on its way out, and what a run that could not (a crash, a
// kill) left is removed when the core next starts.
class UpdateDownloads {
 public:
  static UpdateDownloads& instance();

  // Starts downloading a URL below the build's release prefix; the new downloader's ID, or why
  // it cannot start.
  vqx::Result<std::string, std::string> start(const std::string& url);
  // The download-data answer for a downloader: {"total_size": n or null, "downloaded_size": n,
  // "finished": bool, "error": null or text} as JSON text, or "error:Downloader not found".
  std::string data(const std::string& id);
  // Stops the download and deletes what it wrote; the downloader goes once its transfer ended.
  void cancel(const std::string& id);
  // Drops a finished downloader (its complete file stays for the installation); one still
  // running is cancelled.
  void remove(const std::string& id);
  // Moves the complete download of `url` into `folder` by a rename, keeping its file name;
  // the installed file's path, or why there is none.
  vqx::Result<std::filesystem::path, std::string> install(const std::string& url, const std::filesystem::path& folder);
  // Cancels every download and deletes every file, as a restarted process would find nothing.
  // The core does so when its process ends.
  void forget();
  // Deletes what earlier runs left in the private folder; the folders of running processes stay.
  static void removeLeftovers();

  // The user's private folder that holds every download: /tmp/<app>-<uid>-updates below the
  // root, mode 0700.
  static std::filesystem::path privateFolder();

 private:
  struct Download {
    std::string id;
    std::string url;
    std::shared_ptr<HeldFolder> held;  // the download's own folder, held while it is in use
    std::filesystem::path folder;
    std::filesystem::path partial;   // where the bytes go while they arrive
    std::filesystem::path complete;  // the release's own file name, once every byte is in
    std::atomic<std::int64_t> total{-1};
    std::atomic<std::int64_t> downloaded{0};
    std::atomic<bool> cancelled{false};
    // Taken where the download starts: its transfer may end after the process began to exit,
    // when the logger registry is already gone.
    std::shared_ptr<vqx::log::Logger> log;
    // Guarded by UpdateDownloads::mutex_.
    bool ended = false;
    bool finished = false;
    std::optional<std::string> error;
  };
  struct Complete {
    std::filesystem::path file;
    std::shared_ptr<HeldFolder> held;
    std::filesystem::path folder;
    std::int64_t size = 0;
  };

  UpdateDownloads() = default;
  void run(std::shared_ptr<Download> download);
  // The outcome of a transfer that ended; deletes what a failed or cancelled one wrote.
  void settle(const std::shared_ptr<Download>& download, std::optional<std::string> error);

  std::mutex mutex_;  // guards downloads_, complete_ and the guarded members of each Download
  std::map<std::string, std::shared_ptr<Download>> downloads_;
  std::map<std::string, Complete> complete_;  // by URL
};

// The file name a download of `url` is kept under: the last segment of its path, with only
// letters, digits and ".-_+" kept ("update" when nothing usable is left).
std::string downloadFileName(const std::string& url);

}  // namespace marovane::standin
