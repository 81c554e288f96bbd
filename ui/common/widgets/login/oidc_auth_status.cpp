#include "common/widgets/login/oidc_auth_status.h"

#include <QAbstractTextDocumentLayout>
#include <QFrame>
#include <QPainter>
#include <QTextEdit>
#include <QVBoxLayout>
#include <QtMath>

namespace marovane::ui {

namespace {

// Blue 300 on a dark ground, blue 800 on a light one.
QColor linkColour(bool dark) { return dark ? QColor(0x64, 0xB5, 0xF6) : QColor(0x15, 0x65, 0xC0); }

// A flat button that draws its text on one underlined line, cut with an ellipsis to its width.
class ElidedLink : public QPushButton {
 public:
  explicit ElidedLink(QColor colour) : colour_(colour) {
    setFlat(true);
    setCursor(Qt::PointingHandCursor);
    setMinimumHeight(26);
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    QFont font = this->font();
    font.setUnderline(true);
    painter.setFont(font);
    painter.setPen(colour_);
    const QRect area = rect().adjusted(8, 0, -8, 0);
    painter.drawText(area, Qt::AlignVCenter | Qt::AlignLeft,
                     QFontMetrics(font).elidedText(text(), Qt::ElideRight, area.width()));
  }

 private:
  QColor colour_;
};

// The whole address as selectable text that wraps anywhere, since an address has next to no
// places to break a line at. The characters stay the address's own, so a selection copied by
// hand is the address itself. As tall as its lines, so the dialog shows it all.
class WrappedSelectableText : public QTextEdit {
 public:
  explicit WrappedSelectableText(QColor colour) {
    setReadOnly(true);
    setFrameShape(QFrame::NoFrame);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    setLineWrapMode(QTextEdit::WidgetWidth);
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    setViewportMargins(4, 0, 4, 0);
    QPalette colours = palette();
    colours.setColor(QPalette::Text, colour);
    colours.setColor(QPalette::Base, Qt::transparent);
    setPalette(colours);
    viewport()->setAutoFillBackground(false);
    connect(document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this,
            [this](const QSizeF& size) { setFixedHeight(qCeil(size.height()) + 2 * frameWidth()); });
  }
};

}  // namespace

OidcAuthFallback::OidcAuthFallback(bool dark, QWidget* parent)
    : QWidget(parent),
      dark_(dark),
      hint_(new QLabel),
      link_(new ElidedLink(linkColour(dark))),
      full_(new WrappedSelectableText(linkColour(dark))) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 4, 0, 0);
  column->setSpacing(6);
  hint_->setAlignment(Qt::AlignCenter);
  hint_->setWordWrap(true);
  hint_->setStyleSheet(QStringLiteral("font-size:12px;color:%1;").arg(dark ? QStringLiteral("#A8B3B0") : QStringLiteral("#6B7B76")));
  column->addWidget(hint_);
  auto* box = new QFrame;
  box->setObjectName(QStringLiteral("oidcUrlBox"));
  box->setMinimumHeight(28);
  box->setStyleSheet(QStringLiteral("#oidcUrlBox{border:1px solid %1;border-radius:4px;}")
                         .arg(dark ? QStringLiteral("#3A4542") : QStringLiteral("#DCE3E1")));
  auto* inside = new QVBoxLayout(box);
  inside->setContentsMargins(0, 0, 0, 0);
  inside->addWidget(link_);
  inside->addWidget(full_);
  column->addWidget(box);
  connect(link_, &QPushButton::clicked, this, [this] { copyAndExpand(); });
  showState();
}

void OidcAuthFallback::setUrl(const QString& hint, const QString& url, const QString& copyTooltip,
                              std::function<void()> copyAction) {
  if (url != url_) expanded_ = false;
  url_ = url;
  copyAction_ = std::move(copyAction);
  hint_->setText(hint);
  link_->setText(url);
  link_->setAccessibleName(url);
  link_->setToolTip(copyAction_ ? copyTooltip : QString());
  full_->setPlainText(url);
  showState();
}

void OidcAuthFallback::copyAndExpand() {
  expanded_ = true;
  showState();
  if (copyAction_) copyAction_();
}

void OidcAuthFallback::showState() {
  link_->setVisible(!expanded_);
  full_->setVisible(expanded_);
}

OidcAuthStatus::OidcAuthStatus(bool dark, QWidget* parent)
    : QWidget(parent), status_(new QLabel), fallback_(new OidcAuthFallback(dark)) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 6, 0, 0);
  column->setSpacing(4);
  status_->setWordWrap(true);
  status_->setAlignment(Qt::AlignCenter);
  status_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  column->addWidget(status_);
  column->addWidget(fallback_);
}

void OidcAuthStatus::setStatus(const QString& status, const QString& hint, const QString& url, const QString& copyTooltip,
                            std::function<void()> copyAction) {
  status_->setText(status);
  fallback_->setUrl(hint, url, copyTooltip, std::move(copyAction));
  fallback_->setVisible(!url.isEmpty());
}

}  // namespace marovane::ui
