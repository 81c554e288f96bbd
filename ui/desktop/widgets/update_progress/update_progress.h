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
  // Cleared when this goes: the Cancel button may still hold the stop action.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace marovane::ui
