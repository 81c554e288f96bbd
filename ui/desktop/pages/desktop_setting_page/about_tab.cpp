#include "desktop/pages/desktop_setting_page/about_tab.h"

#include <QDesktopServices>
#include <QHBoxLayout>
#include <QLabel>
#include <QAbstractTextDocumentLayout>
#include <QTextEdit>
#include <cmath>
#include <QUrl>
#include <QVBoxLayout>

#include "desktop/pages/desktop_setting_page/about_facts.h"
#include "desktop/pages/desktop_setting_page/setting_blocks.h"
#include "generated_bridge/marovane_impl.h"
#include "orlena_theme/my_theme.h"
#include "common/window_context/window_context.h"

namespace marovane::ui {

namespace {

QLabel* selectableText(const QString& text) {
  auto* line = new QLabel(text);
  line->setTextInteractionFlags(Qt::TextSelectableByMouse);
  line->setWordWrap(true);
  line->setContentsMargins(0, 4, 0, 4);
  return line;
}

// "Label: value", the value selectable, wrapped when it is wider than the card (the fingerprint)
// and read by screen readers under the label.
QWidget* factLine(const QString& label, const QString& value) {
  auto* row = new QWidget;
  row->setObjectName(QStringLiteral("aboutLine"));
  auto* line = new QHBoxLayout(row);
  line->setContentsMargins(0, 4, 0, 4);
  line->setSpacing(0);
  auto* name = new QLabel(label + QStringLiteral(": "));
  line->addWidget(name, 0, Qt::AlignTop);
  auto* shown = new QTextEdit;
  shown->setPlainText(value);
  shown->setReadOnly(true);
  shown->setFrameShape(QFrame::NoFrame);
  shown->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  shown->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  shown->setAccessibleName(label);
  // Without a style sheet of its own, so that it reads the card's palette: the value shows on the
  // card in the theme's text colour.
  shown->viewport()->setAutoFillBackground(false);
  shown->document()->setDocumentMargin(0);
  shown->setFixedHeight(name->sizeHint().height());
  QObject::connect(shown->document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, shown,
                   [shown](const QSizeF& size) { shown->setFixedHeight(static_cast<int>(std::ceil(size.height()))); });
  name->setBuddy(shown);
  line->addWidget(shown, 1);
  return row;
}

// A link's colour is written into it: rich text gives links the application's link colour, not
// the theme's.
QLabel* linkLine(const QString& text, const QString& url, const QColor& colour) {
  auto* line = new QLabel(QStringLiteral("<a href=\"%1\" style=\"text-decoration:underline;color:%3;\">%2</a>")
                              .arg(url.toHtmlEscaped(), text.toHtmlEscaped(), colour.name()));
  line->setObjectName(QStringLiteral("aboutLink"));
  line->setContentsMargins(0, 4, 0, 4);
  line->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
  QObject::connect(line, &QLabel::linkActivated, line, [](const QString& target) { QDesktopServices::openUrl(QUrl(target)); });
  return line;
}

}  // namespace

QString copyrightLine() {
  return QStringLiteral("Copyright © %1 %2").arg(QLatin1String(MAROVANE_ABOUT_BUILD_YEAR),
                                                   QString::fromUtf8(MAROVANE_ABOUT_LEGAL_NAME));
}

QCoro::Task<AboutFacts> readAboutFacts(std::shared_ptr<SettingsEnv> env) {
  AboutFacts facts;
  QCoro::Task<QString> license = env->bridge.mainGetLicense();
  facts.license = co_await std::move(license);
  QCoro::Task<QString> version = env->bridge.mainGetVersion();
  facts.version = co_await std::move(version);
  QCoro::Task<QString> buildDate = env->bridge.mainGetBuildDate();
  facts.buildDate = co_await std::move(buildDate);
  QCoro::Task<QString> fingerprint = env->bridge.mainGetFingerprint();
  facts.fingerprint = co_await std::move(fingerprint);
  QCoro::Task<QString> myId = env->bridge.mainGetMyId();
  facts.myId = co_await std::move(myId);
  co_return facts;
}

AboutSettingsTab::AboutSettingsTab(std::shared_ptr<SettingsEnv> env, QWidget* parent)
    : SettingsTab(std::move(env), QStringLiteral("_About"), parent) {
  rebuild();
}

void AboutSettingsTab::build(QVBoxLayout* column) {
  QPointer<AboutSettingsTab> self(this);
  column->addWidget(futureBuilder<AboutFacts>(
      readAboutFacts(sharedEnv()),
      [self](AboutFacts facts) -> QWidget* { return self ? self->aboutCard(facts) : nullptr; }, "about facts"));
}

QWidget* AboutSettingsTab::aboutCard(const AboutFacts& facts) {
  auto* body = new QWidget;
  auto* lines = new QVBoxLayout(body);
  lines->setContentsMargins(15, 8, 0, 0);
  lines->setSpacing(0);
  const std::pair<const char*, const QString*> shown[] = {{"Version", &facts.version},
                                                          {"Build Date", &facts.buildDate},
                                                          {"Fingerprint", &facts.fingerprint},
                                                          {"ID", &facts.myId}};
  for (const auto& [label, value] : shown) lines->addWidget(factLine(env().tr(QLatin1String(label)), *value));
  const QColor link = env().context.theme().current().palette.color(QPalette::Link);
  lines->addWidget(linkLine(env().tr(QStringLiteral("Privacy Statement")), QStringLiteral(MAROVANE_ABOUT_PRIVACY_URL), link));
  lines->addWidget(linkLine(env().tr(QStringLiteral("Website")), QStringLiteral(MAROVANE_ABOUT_WEBSITE_URL), link));
  auto* legal = selectableText(copyrightLine() + QStringLiteral("\n") + facts.license);
  legal->setObjectName(QStringLiteral("aboutLegal"));
  lines->addWidget(legal);
  return settingsCard(env(), QStringLiteral("About Marovane"), {body});
}

}  // namespace marovane::ui
