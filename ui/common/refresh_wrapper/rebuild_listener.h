#pragma once

#include <QString>
#include <functional>

class QAbstractButton;
class QLabel;
class QWidget;

namespace marovane::ui {

// Runs `reread` each time the window's RefreshWrapper rebuilds, for as long as `view` lives: a
// view that shows translated texts or theme colours reads them again there.
void onRebuild(QWidget* view, std::function<void()> reread);

using TranslateFunction = std::function<QString(const QString&)>;
// Shows the translation of `text` now and again after every rebuild (a new language).
void showTranslated(QLabel* label, const QString& text, TranslateFunction translate);
void showTranslated(QAbstractButton* button, const QString& text, TranslateFunction translate);
void showTranslatedToolTip(QWidget* view, const QString& text, TranslateFunction translate);

}  // namespace marovane::ui
