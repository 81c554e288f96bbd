#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

#include "common/widgets/custom_password/validation_rules.h"

namespace marovane::ui {

// A password's strength from 0 (weakest) to 1, from its estimated entropy; 0 while the
// estimator's library cannot be opened.
double passwordStrength(const QString& password);
// Why the estimator's library, opened at the first estimate, is missing; empty once it is open.
QString passwordStrengthLibraryError();

// The three bars and the label for a strength: grey bars and no label for an empty text; bar 1
// always in the strength's colour, bar 2 from the lower threshold, bar 3 from the upper one.
struct StrengthLook {
  QColor bars[3];
  QString label;  // "Weak", "Medium", "Strong", "" or the missing estimator's text (untranslated)
};
StrengthLook strengthLook(bool empty, double strength, double lower, double upper);

// The strength bar of the set-password dialog, redrawn whenever its text changes; it says so,
// with the reason as its tooltip, when the estimator's library cannot be opened.
class PasswordStrengthIndicator : public QWidget {
  Q_OBJECT
 public:
  PasswordStrengthIndicator(TranslateText translate, double lower = 0.33, double upper = 0.67, QWidget* parent = nullptr);
  void setPassword(const QString& password);
  const StrengthLook& look() const { return look_; }
  QString shownLabel() const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  TranslateText translate_;
  double lower_;
  double upper_;
  StrengthLook look_;
};

}  // namespace marovane::ui
