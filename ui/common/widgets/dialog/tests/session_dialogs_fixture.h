#pragma once

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "common/widgets/custom_alert_dialog.h"
#include "common/widgets/overlay_dialog_manager.h"
#include "dialog_test_support.h"
#include "models/tab_controller/desktop_tab_controller.h"
#include "session_test_support.h"

namespace marovane::ui::testing {

// A started session whose dialogs show over its page, in a window with the session's tab, so
// that closing the session's tab can be seen.
class SessionDialogsTest : public SessionTest {
 protected:
  void SetUp() override {
    SessionTest::SetUp();
    tabs = &context->services().own(std::make_unique<DesktopTabController>(DesktopTabType::remoteScreen));
    TabInfo tab;
    tab.key = QStringLiteral("123");
    tab.label = tab.key;
    tabs->add(tab);
  }
  void start(const nlohmann::ordered_json& peer = {{"flow", "none"}}) {
    usePeer(peer);
    startSession();
    page->resize(900, 700);
    page->show();
  }

  // The newest dialog over the page; null when none shows.
  CustomAlertDialog* dialog() const {
    const auto shown = shownDialogs(*page);
    return shown.empty() ? nullptr : shown.back();
  }
  // Waits (replies delivered) until a dialog holding a T shows; that T, or null.
  template <typename T>
  T* waitFor() {
    T* found = nullptr;
    pumpUntil([&] {
      found = nullptr;
      for (auto* shown : shownDialogs(*page)) {
        if (auto* inside = shown->findChild<T*>()) found = inside;
      }
      return found != nullptr;
    });
    return found;
  }
  bool press(const QString& label) {
    const bool pressed = pressDialogButton(*page, label);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return pressed;
  }
  // A key pressed where the keyboard focus is inside the newest dialog.
  void key(Qt::Key pressed, QWidget* target = nullptr) {
    QWidget* at = target != nullptr ? target : dialog();
    ASSERT_NE(at, nullptr);
    QTest::keyClick(at, pressed);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  bool tabClosed() const { return tabs->length() == 0; }
  std::vector<nlohmann::ordered_json> settledCalls(const std::string& operation) {
    deliverReplies();
    return callsOf(operation);
  }

  DesktopTabController* tabs = nullptr;
};

}  // namespace marovane::ui::testing
