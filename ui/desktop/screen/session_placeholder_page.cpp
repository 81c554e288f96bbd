#include "desktop/screen/session_placeholder_page.h"

namespace marovane::ui {

SessionPlaceholderPage::SessionPlaceholderPage(PlaceholderKind kind, QString title, QJsonObject sessionArguments,
                                               QUuid sessionId, bool isCamera, int display, QWidget* parent)
    : PlaceholderPage(kind, std::move(title), std::move(sessionArguments), parent),
      sessionId_(sessionId),
      isCamera_(isCamera),
      display_(display) {}

QString SessionPlaceholderPage::sessionIdText() const { return sessionId_.toString(QUuid::WithoutBraces).toLower(); }

}  // namespace marovane::ui
