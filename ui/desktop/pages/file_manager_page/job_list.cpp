#include "desktop/pages/file_manager_page/job_list.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QLabel>
#include <QListView>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>
#include <QVBoxLayout>

#include "common/view_elements/app_assets.h"
#include "common/widgets/shared_routines.h"
#include "generated_bridge/bridge_result.h"
#include "models/file_model/job_controller.h"
#include "orlena_theme/my_theme.h"

namespace marovane::ui {

namespace {

constexpr int kMargin = 6;
constexpr int kIconSize = 20;
constexpr int kButtonSize = 22;
constexpr int kBarHeight = 16;

const QPixmap& picture(const char* name, int size) {
  static std::map<std::string, QPixmap> cache;
  const std::string key = std::string(name) + std::to_string(size);
  auto it = cache.find(key);
  if (it == cache.end()) {
    it = cache.emplace(key, svgAsset(QStringLiteral("assets/") + QLatin1String(name) + QStringLiteral(".svg"),
                                     QSize(size, size)))
             .first;
  }
  return it->second;
}

struct RowRects {
  QRect card, icon, name, status, bar;
};

}  // namespace

JobRowDelegate::JobRowDelegate(JobController& jobs, std::function<QString(const QString&)> translate, MyTheme& theme,
                               QObject* parent)
    : QStyledItemDelegate(parent), jobs_(jobs), translate_(std::move(translate)), theme_(theme) {}

QSize JobRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
  return QSize(option.rect.width(), kRowHeight);
}

QRect JobRowDelegate::deleteRect(const QRect& row) const {
  const QRect card = row.adjusted(kMargin, kMargin / 2, -kMargin, -kMargin / 2);
  return QRect(card.right() - kMargin - kButtonSize, card.center().y() - kButtonSize / 2, kButtonSize, kButtonSize);
}

QRect JobRowDelegate::resumeRect(const QRect& row) const { return deleteRect(row).translated(-kButtonSize - 4, 0); }

QString JobRowDelegate::progressLabel(int row) const {
  const JobProgress& job = jobs_.jobTable()[std::size_t(row)];
  QString label = job.percentText();
  if (job.reported) label += QLatin1Char(' ') + readableFileSize(job.speed) + QStringLiteral("/s");
  return label;
}

void JobRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  if (index.row() < 0 || index.row() >= jobs_.rowCount()) return;
  const JobProgress& job = jobs_.jobTable()[std::size_t(index.row())];
  const ThemeData& theme = theme_.current();
  painter->save();
  painter->setRenderHint(QPainter::Antialiasing);
  const QRect card = option.rect.adjusted(kMargin, kMargin / 2, -kMargin, -kMargin / 2);
  QPainterPath path;
  path.addRoundedRect(card, 8, 8);
  painter->fillPath(path, option.palette.color(QPalette::Base));
  painter->setPen(QPen(option.palette.color(QPalette::Midlight), 1));
  painter->drawPath(path);
  const bool paused = job.state == JobState::paused;
  const int buttonsLeft = (paused ? resumeRect(option.rect) : deleteRect(option.rect)).left() - kMargin;
  // The icon.
  const QRect icon(card.left() + kMargin, card.center().y() - kIconSize / 2, kIconSize, kIconSize);
  if (job.type == JobType::transfer) {
    QPixmap arrow = picture("arrow", kIconSize);
    if (job.isRemote) arrow = arrow.transformed(QTransform().rotate(180));
    painter->drawPixmap(icon, arrow);
  } else {
    painter->drawPixmap(icon, picture("trash", kIconSize));
  }
  const int textLeft = icon.right() + kMargin;
  const int textWidth = std::max(0, buttonsLeft - textLeft);
  QFont font = option.font;
  painter->setFont(font);
  painter->setPen(option.palette.color(QPalette::Text));
  const QRect name(textLeft, card.top() + 6, textWidth, 18);
  // The end of a long path stays in view.
  painter->drawText(name, Qt::AlignLeft | Qt::AlignVCenter, QFontMetrics(font).elidedText(job.jobName, Qt::ElideLeft, textWidth));
  QFont small = font;
  small.setPointSizeF(font.pointSizeF() * 0.85);
  painter->setFont(small);
  painter->setPen(QColor(Qt::gray));
  const QRect status(textLeft, name.bottom() + 2, textWidth, 16);
  painter->drawText(status, Qt::AlignLeft | Qt::AlignVCenter,
                    QFontMetrics(small).elidedText(job.getStatus(translate_), Qt::ElideRight, textWidth));
  if (job.type == JobType::transfer && job.state == JobState::inProgress) {
    const QRect bar(textLeft, status.bottom() + 4, textWidth, kBarHeight);
    const QRect filled(bar.left(), bar.top(), int(bar.width() * std::clamp(job.fraction(), 0.0, 1.0)), bar.height());
    painter->fillRect(bar, theme.palette.color(QPalette::AlternateBase).darker(110));
    painter->fillRect(filled, theme.accent);
    const QString label = progressLabel(index.row());
    QFont barFont = small;
    // Scaled down to fit.
    while (QFontMetrics(barFont).horizontalAdvance(label) > bar.width() - 4 && barFont.pointSizeF() > 5) {
      barFont.setPointSizeF(barFont.pointSizeF() - 0.5);
    }
    painter->setFont(barFont);
    painter->setPen(option.palette.color(QPalette::Text));
    painter->drawText(bar, Qt::AlignCenter, label);
    // The part of the label over the filled bar is drawn in the contrasting colour.
    painter->save();
    painter->setClipRect(filled);
    painter->setPen(Qt::white);
    painter->drawText(bar, Qt::AlignCenter, label);
    painter->restore();
  }
  if (paused) painter->drawPixmap(resumeRect(option.rect), picture("refresh", kButtonSize));
  painter->drawPixmap(deleteRect(option.rect), picture("close", kButtonSize));
  painter->restore();
}

bool JobRowDelegate::editorEvent(QEvent* event, QAbstractItemModel*, const QStyleOptionViewItem& option,
                                 const QModelIndex& index) {
  if (event->type() != QEvent::MouseButtonRelease) return false;
  const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
  if (index.row() < 0 || index.row() >= jobs_.rowCount()) return false;
  const JobProgress job = jobs_.jobTable()[std::size_t(index.row())];
  if (deleteRect(option.rect).contains(at)) {
    // The row goes at once; the core is told afterwards.
    jobs_.removeJobAt(index.row());
    bridge::runLogged(jobs_.cancelJob(job.id), "cancelJob");
    return true;
  }
  if (job.state == JobState::paused && resumeRect(option.rect).contains(at)) {
    jobs_.resumeJob(job.id);
    return true;
  }
  return false;
}

bool JobRowDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                               const QModelIndex& index) {
  if (event->type() != QEvent::ToolTip || index.row() < 0 || index.row() >= jobs_.rowCount()) return false;
  const JobProgress& job = jobs_.jobTable()[std::size_t(index.row())];
  QString text = job.jobName;
  if (deleteRect(option.rect).contains(event->pos())) text = translate_(QStringLiteral("Delete"));
  if (job.state == JobState::paused && resumeRect(option.rect).contains(event->pos())) text = translate_(QStringLiteral("Resume"));
  if (event->pos().y() > option.rect.top() + 26 && event->pos().y() < option.rect.top() + 44) text = job.getStatus(translate_);
  QToolTip::showText(event->globalPos(), text, view);
  return true;
}

JobList::JobList(JobController& jobs, std::function<QString(const QString&)> translate, MyTheme& theme, QWidget* parent)
    : QStackedWidget(parent), jobs_(jobs) {
  setObjectName(QStringLiteral("jobList"));
  auto* card = new QWidget;
  card->setObjectName(QStringLiteral("noTransfersCard"));
  auto* column = new QVBoxLayout(card);
  column->addStretch(1);
  auto* picture = new QLabel;
  picture->setPixmap(svgAsset(QStringLiteral("assets/transfer.svg"), QSize(48, 48)));
  picture->setAlignment(Qt::AlignCenter);
  column->addWidget(picture);
  auto* text = new QLabel(translate(QStringLiteral("No transfers in progress")));
  text->setAlignment(Qt::AlignCenter);
  column->addWidget(text);
  column->addStretch(1);
  addWidget(card);
  list_ = new QListView;
  list_->setObjectName(QStringLiteral("jobRows"));
  list_->setFrameShape(QFrame::NoFrame);
  list_->setSelectionMode(QAbstractItemView::NoSelection);
  list_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
  list_->setUniformItemSizes(true);
  list_->setMouseTracking(true);
  list_->setModel(&jobs_);
  delegate_ = new JobRowDelegate(jobs_, std::move(translate), theme, this);
  list_->setItemDelegate(delegate_);
  addWidget(list_);
  connect(&jobs_, &QAbstractItemModel::rowsInserted, this, &JobList::showCurrent);
  connect(&jobs_, &QAbstractItemModel::rowsRemoved, this, &JobList::showCurrent);
  connect(&jobs_, &QAbstractItemModel::modelReset, this, &JobList::showCurrent);
  showCurrent();
}

void JobList::showCurrent() { setCurrentIndex(jobs_.rowCount() == 0 ? 0 : 1); }

}  // namespace marovane::ui
