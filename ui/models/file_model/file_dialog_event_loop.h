#pragma once

#include <memory>
#include <optional>

#include "models/session_model/session_event.h"
#include "utils/event_loop/base_event_loop.h"

namespace marovane::ui {

class FileModel;

enum class FileDialogType { overwrite };

// One overwrite question waiting its turn; the loop fills in the answer that already holds for
// its batch before it is handled.
class FileDialogEvent final : public BaseEvent<FileDialogType, SessionEvent> {
 public:
  FileDialogEvent(SessionEvent data, FileModel* fileModel, std::weak_ptr<int> modelAlive)
      : BaseEvent(FileDialogType::overwrite, std::move(data)), fileModel_(fileModel), modelAlive_(std::move(modelAlive)) {}

  Callback findCallback(const FileDialogType& type) const override;
  FileModel* fileModel() const { return modelAlive_.expired() ? nullptr : fileModel_; }

  std::optional<bool> overrideConfirm;
  bool skip = false;

 private:
  FileModel* fileModel_;
  std::weak_ptr<int> modelAlive_;
};

// The overwrite questions of a session, one dialog at a time in arrival order. Questions of the
// same send (conflict batch) that follow each other share an answer given "for all"; an answer
// the job list remembers for a batch holds too.
class FileDialogEventLoop final : public BaseEventLoop<FileDialogType, SessionEvent> {
 public:
  using BaseEventLoop::BaseEventLoop;

  std::optional<int> currentBatchId() const { return currentBatchId_; }
  std::optional<bool> overrideConfirm() const { return overrideConfirm_; }
  bool skip() const { return skip_; }
  void setOverrideConfirm(std::optional<bool> answer) { overrideConfirm_ = answer; }
  void setSkip(bool skip) { skip_ = skip; }

 protected:
  QCoro::Task<void> onPreConsume(std::shared_ptr<Event> event) override;
  QCoro::Task<void> onEventsClear() override;

 private:
  std::optional<int> currentBatchId_;
  std::optional<bool> overrideConfirm_;
  bool skip_ = false;
};

}  // namespace marovane::ui
