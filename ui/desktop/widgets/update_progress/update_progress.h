#pragma once

#include <QString>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "common/widgets/simple_wrapper.h"
#include "desktop/widgets/update_progress/update_messages.h"
#include "models/platform_model/global_event_handlers.h"

namespace marovane::ui {

class PeriodicTimer;

// The download's progress: starts the core's download of the verified release, follows the
// downloader the core announces by polling its data every 300 ms, and once every byte is in
// drops the downloader and asks the user to update. Its errors end in the download-failed dialog.
// The downloader's ID and the way to stop polling are shared with the dialog's Cancel button.
// A download that is not handed on complete is the core's to throw away: one cancelled before the
// core named its downloader is cancelled once it does, and one whose progress goes before the
// end (its dialog closed, an error shown, the window going) is cancelled then.
class UpdateProgress : public QWidget {
  Q_OBJECT
 public:
  static constexpr std::chrono::milliseconds kPollInterval{300};
  static inline const QString kDownloadEvent = QStringLiteral("download-new-version");

  UpdateProgress(UpdateEnv env, QString downloadUrl, QString verifiedUrl, std::shared_ptr<SimpleWrapper<QString>> downloaderId,
                 std::shared_ptr<SimpleWrapper<std::function<void()>>> onCanceled, QWidget* parent = nullptr);
  ~UpdateProgress() override;

  // The core announced the download: its downloader's ID, or why it did not start.
  void handleDownloadNewVersion(const GlobalEvent& event);
  // One poll of the downloader's data.
  void updateDownloadData();
  void cancelQueryTimer();
  // The dialog's Cancel: polling stops, and a downloader the core names from now on is
  // cancelled at once (the Cancel button cancels one already named).
  void cancelPressed();

  std::optional<std::int64_t> totalSize() const { return totalSize_; }
  std::int64_t downloadedSize() const { return downloadedSize_; }
  bool finished() const { return finished_; }
  int failedCount() const { return failedCount_; }
  bool polling() const { return static_cast<bool>(queryTimer_); }
  // How much of the bar is filled, 0 to 1: empty while the size is unknown, full for size 0.
  double filled() const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void onError(const QString& error);
  void updateMsgBox();
  void cancelDownloader(const QString& id);
  // Keeps the window's handler of the core's announcement after this progress went, to cancel
  // the downloader the core names for the download this progress started.
  void cancelWhenAnnounced();

  UpdateEnv env_;
  QString downloadUrl_;
  QString verifiedUrl_;
  std::shared_ptr<SimpleWrapper<QString>> downloaderId_;
  std::shared_ptr<SimpleWrapper<std::function<void()>>> onCanceled_;
  std::unique_ptr<PeriodicTimer> queryTimer_;
  std::optional<std::int64_t> totalSize_;
  std::int64_t downloadedSize_ = 0;
  bool finished_ = false;
  int failedCount_ = 0;
  // The core answered the start: with the downloader's ID, or with why it did not start.
  bool announced_ = false;
  // The dialog's Cancel was pressed.
  bool cancelRequested_ = false;
  // The core was asked to cancel the downloader (by this progress or by the Cancel button).
  bool cancelled_ = false;
  // The finished download went to the update's question: it is the installation's now.
  bool handedOn_ = false;
  // Cleared when this goes: the Cancel button may still hold the stop action.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace marovane::ui
