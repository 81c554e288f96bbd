#include "models/file_model/file_dialog_event_loop.h"

#include "log/log.h"
#include "models/file_model/file_model.h"

namespace marovane::ui {

namespace {

std::string text(const std::optional<int>& value) { return value ? std::to_string(*value) : std::string("null"); }
std::string text(const std::optional<bool>& value) { return value ? (*value ? "true" : "false") : "null"; }

}  // namespace

FileDialogEvent::Callback FileDialogEvent::findCallback(const FileDialogType&) const {
  return [this](SessionEvent data) -> QCoro::Task<void> {
    FileModel* model = fileModel();
    if (model == nullptr) co_return;
    co_await model->overrideFileConfirm(std::move(data), overrideConfirm, skip);
  };
}

QCoro::Task<void> FileDialogEventLoop::onPreConsume(std::shared_ptr<Event> event) {
  auto* dialogEvent = static_cast<FileDialogEvent*>(event.get());
  FileModel* model = dialogEvent->fileModel();
  const auto id = eventText(event->data, "id");
  bool ok = false;
  const int jobId = id ? id->toInt(&ok) : 0;
  std::optional<int> batch;
  if (model != nullptr && ok) batch = model->jobController().transferConflictBatchId(jobId);
  const bool remembered = batch && batch == model->jobController().rememberedBatchId();
  if (!(batch == currentBatchId_ || remembered)) {
    overrideConfirm_.reset();
    skip_ = false;
  }
  currentBatchId_ = batch;
  if (remembered) {
    overrideConfirm_ = model->jobController().transferConflictRememberOverrideConfirm(*batch);
    skip_ = !overrideConfirm_.has_value();
  }
  dialogEvent->overrideConfirm = overrideConfirm_;
  dialogEvent->skip = skip_;
  vqx::log::get("App::file_model")
      ->info("FileDialogEventLoop: consuming<jobId: {} batchId: {} overrideConfirm: {}, skip: {}>",
             id.value_or(QString()).toStdString(), text(batch), text(overrideConfirm_), skip_);
  co_return;
}

QCoro::Task<void> FileDialogEventLoop::onEventsClear() {
  currentBatchId_.reset();
  overrideConfirm_.reset();
  skip_ = false;
  co_return;
}

}  // namespace marovane::ui
