#pragma once

#include <QColor>
#include <QScrollArea>
#include <QString>
#include <functional>
#include <memory>

#include "common/options/option_helpers.h"
#include "common/translate/translate.h"

class QVBoxLayout;

namespace marovane::bridge {
class MarovaneImpl;
}

namespace marovane::ui {

class OverlayDialogManager;
class WindowContext;

// What every tab of one settings page works with: the window, its bridge and option routines,
// its translation and the page's own page stack. Made by the page; the tabs and their rows keep
// it alive while their asynchronous work runs.
struct SettingsEnv {
  explicit SettingsEnv(WindowContext& context);

  WindowContext& context;
  bridge::MarovaneImpl& bridge;
  OptionHelpers options;
  Translator translator;
  // Shows a page over the settings and goes back from it; set by the settings page.
  std::function<void(QWidget* page)> pushPage;
  std::function<void()> popPage;

  QString tr(const QString& key) const { return translator(key); }
  // The dialogs that belong to no session; null before the window made its global container.
  OverlayDialogManager* dialogs() const;
  // A text colour: the normal one when enabled, else the title colour at 60 %.
  QColor textColor(bool enabled) const;
  // Gives a control the theme's palette before it is given a style sheet of its own: a styled
  // control takes no palette from the window it joins later.
  void takeTheme(QWidget* widget) const;
};

// One tab of the settings page: a vertical scroll view of cards with 15 px below the last one.
// Every change that the tab shows from the store builds the whole tab again from the store, as
// does a new language; the scroll position is kept.
class SettingsTab : public QScrollArea {
  Q_OBJECT
 public:
  SettingsTab(std::shared_ptr<SettingsEnv> env, const QString& name, QWidget* parent = nullptr);

  // Builds the content again now; the old content goes once control returns to the event loop,
  // so a row may ask for this from inside its own handler.
  void rebuild();

 protected:
  // Adds the tab's cards, top to bottom.
  virtual void build(QVBoxLayout* column) = 0;

  SettingsEnv& env() const { return *env_; }
  const std::shared_ptr<SettingsEnv>& sharedEnv() const { return env_; }

 private:
  std::shared_ptr<SettingsEnv> env_;
};

}  // namespace marovane::ui
