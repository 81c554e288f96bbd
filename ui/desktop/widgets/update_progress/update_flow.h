#pragma once

#include <qcoro/qcorotask.h>

#include <QString>
#include <exception>
#include <optional>

#include "common/widgets/dialog_future.h"

namespace marovane::ui {

class WindowContext;

// Takes a release's download URL from verification to installation: the core verifies the URL
// while the verifying dialog shows, downloads the release while the download dialog shows its
// progress, then the user is asked to update (the question answers itself after its countdown)
// and the core installs the download. Every error ends in a message box. The home page's update
// card and Retry of the download-failed dialog start it.
QCoro::Task<void> handleUpdate(WindowContext& context, QString downloadUrl);

// What the verification came to: the core's answer, or the failure of the request.
struct VerificationOutcome {
  QString answer;
  std::exception_ptr error;
};

// Waits for whichever ends first: the verification (its outcome) or the verifying dialog's close
// (none; an answer that comes later is dropped).
QCoro::Task<std::optional<VerificationOutcome>> waitForUpdateVerification(QCoro::Task<QString> verification,
                                                                          DialogFuture<bool> dialogClosed);

}  // namespace marovane::ui
