#pragma once

#include <QString>
#include <functional>
#include <qcoro/qcorotask.h>

#include "common/widgets/custom_password/validation_rules.h"

namespace marovane::ui {

class WindowContext;

// What submitting the set-password dialog finds: the error under each field, or that the
// password may be stored.
struct PasswordSubmitCheck {
  QString passwordError;
  QString confirmationError;
  bool store = false;
};

// The checks of a submit, on the trimmed texts: a non-empty password that fails rules names them
// in rule order; a confirmation that differs is a mismatch; otherwise the password is stored
// ("" removes it).
PasswordSubmitCheck checkPasswordSubmit(const QString& password, const QString& confirmation,
                                        const TranslateText& translate);

// Opens the dialog that sets, changes or removes the permanent password, over the window's
// global dialogs, and completes without waiting for it to close. `notEmptyCallback` runs after
// a non-empty password was stored.
QCoro::Task<void> setPasswordDialog(WindowContext& context, std::function<void()> notEmptyCallback = {});

}  // namespace marovane::ui
