#include "desktop/widgets/soft_keyboard/soft_keyboard_input.h"

#include <QJsonValue>
#include <QLineEdit>
#include <QStringList>
#include <QVBoxLayout>
#include <chrono>

#include "common/window_context/window_context.h"
#include "generated_bridge/bridge_result.h"
#include "generated_bridge/marovane_impl.h"
#include "models/input_model/input_model.h"
#include "models/session_model/ffi.h"
#include "models/session_model/session_registry.h"

namespace marovane::ui {

using bridge::runLogged;

namespace {

constexpr int kFillerLength = 1024;
constexpr std::chrono::milliseconds kReopenStep{30};

const QString kEnableSoftKeyboard = QStringLiteral("enable_soft_keyboard");

}  // namespace

QString SoftKeyboardInput::initText() { return QString(kFillerLength, QLatin1Char('1')); }

bool SoftKeyboardInput::isPairedMarks(const QString& text) {
  static const QStringList pairs{QStringLiteral("\"\""),         QStringLiteral("()"),
                                 QStringLiteral("[]"),           QStringLiteral("<>"),
                                 QStringLiteral("{}"),           QStringLiteral("\u201D\u201C"),
                                 QStringLiteral("\u300A\u300B"), QStringLiteral("\uFF08\uFF09"),
                                 QStringLiteral("\u3010\u3011")};
  return pairs.contains(text);
}

SoftKeyboardInput::SoftKeyboardInput(WindowContext& context, QWidget* parent)
    : QWidget(parent), context_(context), value_(initText()), timer_(context.clock()) {
  setObjectName(QStringLiteral("softKeyboardInput"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  field_ = new QLineEdit(this);
  field_->setObjectName(QStringLiteral("softKeyboardField"));
  field_->setText(value_);
  layout->addWidget(field_);
  // Only the user's edits count; the page's own resets of the filler do not.
  connect(field_, &QLineEdit::textEdited, this, &SoftKeyboardInput::handleSoftKeyboardInput);
}

std::shared_ptr<FFI> SoftKeyboardInput::session() const { return globalFFI(context_); }

bool SoftKeyboardInput::gateOpen() const {
  auto ffi = session();
  return ffi && ffi->inputModel().softKeyboardEnabled;
}

void SoftKeyboardInput::handleSoftKeyboardInput(const QString& text) {
  if (!gateOpen()) return;
  QString old = std::exchange(value_, text);
  // The whole filler was replaced (a selection typed over): nothing of it is left to compare.
  if (!old.isEmpty() && !text.isEmpty() && old.startsWith(QLatin1Char('1')) && !text.startsWith(QLatin1Char('1'))) {
    old.clear();
  }
  if (text.size() == old.size()) return;
  if (text.size() < old.size()) {
    // However much went: one backspace, or a cleared filler would send a thousand.
    if (auto ffi = session()) ffi->inputModel().inputKey(QStringLiteral("VK_BACK"));
    return;
  }
  const QString added = text.mid(old.size());
  if (added.size() < 2) {
    inputChar(added);
  } else if (old.isEmpty() || added.size() > 2) {
    inputString(added);
  } else if (isPairedMarks(added)) {
    inputString(added);
    openKeyboardUnlocked();
  } else {
    inputString(added);
  }
}

void SoftKeyboardInput::inputChar(const QString& character) {
  if (!gateOpen()) return;
  QString name = character;
  if (character == QLatin1String("\n")) {
    name = QStringLiteral("VK_RETURN");
  } else if (character == QLatin1String(" ")) {
    name = QStringLiteral("VK_SPACE");
  }
  if (auto ffi = session()) ffi->inputModel().inputKey(name);
}

void SoftKeyboardInput::inputString(const QString& text) {
  auto ffi = session();
  if (!ffi) return;
  runLogged(ffi->bridge().sessionInputString(ffi->sessionId(), text), "session_input_string");
}

void SoftKeyboardInput::openKeyboardUnlocked() {
  auto ffi = session();
  if (ffi) {
    ffi->inputModel().softKeyboardEnabled = true;
    // No soft keyboard to enable on this platform: the answer is false.
    runLogged(ffi->invokeMethod(kEnableSoftKeyboard, QJsonValue(true)), "enable soft keyboard");
  }
  value_ = initText();
  field_->setText(value_);
  showEdit_ = false;
  field_->setVisible(false);
  timer_.start(kReopenStep, [this] {
    showEdit_ = true;
    field_->setVisible(true);
    timer_.start(kReopenStep, [this] { field_->setFocus(Qt::OtherFocusReason); });
  });
}

}  // namespace marovane::ui
