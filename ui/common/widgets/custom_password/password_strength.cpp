#include "common/widgets/custom_password/password_strength.h"

#include <QPainter>
#include <algorithm>
#include <zxcvbn.h>

#include "base/shared_library.h"

namespace marovane::ui {

namespace {

// Bits of entropy at which a password counts as fully strong.
constexpr double kStrongBits = 64.0;
const QColor kGrey(0xE0, 0xE0, 0xE0);
const QColor kWeak(0xFF, 0xC1, 0x07);
const QColor kMedium(0x21, 0x96, 0xF3);
const QColor kStrong(0x4C, 0xAF, 0x50);

// The estimator and its dictionaries, opened at the first estimate: only the password dialog
// judges one.
struct Estimator {
  decltype(&ZxcvbnMatch) match = nullptr;
  QString error;
};

const Estimator& estimator() {
  static const Estimator opened = [] {
    Estimator loaded;
    SharedLibrary library(MAROVANE_ZXCVBN_LIBRARY);
    if (!library.resolve("ZxcvbnMatch", loaded.match)) loaded.error = library.error();
    return loaded;
  }();
  return opened;
}

}  // namespace

QString passwordStrengthLibraryError() { return estimator().error; }

double passwordStrength(const QString& password) {
  if (password.isEmpty() || estimator().match == nullptr) return 0;
  const QByteArray utf8 = password.toUtf8();
  const double bits = estimator().match(utf8.constData(), nullptr, nullptr);
  return std::clamp(bits / kStrongBits, 0.0, 1.0);
}

StrengthLook strengthLook(bool empty, double strength, double lower, double upper) {
  StrengthLook look;
  const QColor colour = strength < lower ? kWeak : strength < upper ? kMedium : kStrong;
  look.bars[0] = empty ? kGrey : colour;
  look.bars[1] = empty || strength < lower ? kGrey : colour;
  look.bars[2] = empty || strength < upper ? kGrey : colour;
  if (!empty) look.label = strength < lower ? QStringLiteral("Weak") : strength < upper ? QStringLiteral("Medium") : QStringLiteral("Strong");
  return look;
}

PasswordStrengthIndicator::PasswordStrengthIndicator(TranslateText translate, double lower, double upper, QWidget* parent)
    : QWidget(parent), translate_(std::move(translate)), lower_(lower), upper_(upper), look_(strengthLook(true, 0, lower, upper)) {
  setObjectName(QStringLiteral("PasswordStrengthIndicator"));
  setFixedHeight(18);
}

void PasswordStrengthIndicator::setPassword(const QString& password) {
  const QString missing = password.isEmpty() ? QString() : passwordStrengthLibraryError();
  if (missing.isEmpty()) {
    look_ = strengthLook(password.isEmpty(), passwordStrength(password), lower_, upper_);
  } else {
    // Grey bars and the reason rather than a made-up "Weak".
    look_ = strengthLook(true, 0, lower_, upper_);
    look_.label = QStringLiteral("password-strength-library-missing");
  }
  setToolTip(missing);
  setAccessibleDescription(shownLabel());
  update();
}

QString PasswordStrengthIndicator::shownLabel() const { return look_.label.isEmpty() ? QString() : translate_(look_.label); }

void PasswordStrengthIndicator::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QString label = shownLabel();
  const int labelWidth = label.isEmpty() ? 0 : fontMetrics().horizontalAdvance(label) + 8;
  const int gap = 4;
  const int barWidth = std::max(0, (width() - labelWidth - 2 * gap) / 3);
  const int top = (height() - 8) / 2;
  for (int i = 0; i < 3; ++i) painter.fillRect(i * (barWidth + gap), top, barWidth, 8, look_.bars[i]);
  if (!label.isEmpty()) {
    painter.drawText(QRect(width() - labelWidth + 8, 0, labelWidth - 8, height()), Qt::AlignVCenter | Qt::AlignLeft, label);
  }
}

}  // namespace marovane::ui
