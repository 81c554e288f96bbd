#pragma once

#include <QWidget>

#include "desktop/pages/install_page/install_page_body.h"

namespace marovane::ui {

class DesktopTabController;
class WindowContext;

// The whole window of the install launch form: the window's tab view with its one tab, "install",
// whose page is the install page's body. The tab controller is the window's while the page lives.
class InstallPage : public QWidget {
  Q_OBJECT
 public:
  explicit InstallPage(WindowContext& context, InstallPageBody::Options options = {}, QWidget* parent = nullptr);
  ~InstallPage() override;

  InstallPageBody* body() const { return body_; }
  DesktopTabController& tabController() const { return *controller_; }

 private:
  WindowContext& context_;
  DesktopTabController* controller_ = nullptr;
  InstallPageBody* body_ = nullptr;
};

}  // namespace marovane::ui
