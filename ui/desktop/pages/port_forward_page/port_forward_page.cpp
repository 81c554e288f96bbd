#include "desktop/pages/port_forward_page/port_forward_page.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include "common/translate/translate.h"
#include "common/view_elements/app_assets.h"
#include "common/widgets/overlay_dialog_manager.h"
#include "common/window_context/window_context.h"
#include "desktop/pages/port_forward_page/port_forward_list.h"
#include "desktop/widgets/tabbar/action_icon.h"
#include "desktop/widgets/tabbar/tabbar_icons.h"
#include "generated_bridge/bridge_result.h"
#include "generated_bridge/marovane_impl.h"
#include "log/log.h"
#include "models/platform_model/platform_ffi.h"
#include "models/session_model/ffi.h"
#include "models/tab_controller/desktop_tab_controller.h"
#include "orlena_theme/my_theme.h"

namespace marovane::ui {

using bridge::runLogged;

namespace {

auto logger() { return vqx::log::get("App::port_forward"); }

constexpr int kRowHeight = 32;
constexpr int kIconSize = 16;
const QColor kBannerGreen(0x2e, 0x9e, 0x55);

QString registrationTag(const QString& peerId) { return QStringLiteral("pf_") + peerId; }

QCoro::Task<void> endSession(std::shared_ptr<FFI> ffi, WindowContext* context, QString peerId) {
  auto closed = ffi->close();
  co_await std::move(closed);
  ffi->dialogManager().dismissAll();
  const QString tag = registrationTag(peerId);
  if (context->registry().find<FFI>(tag) == ffi) context->registry().remove<FFI>(tag);
}

// The close icon of each tunnel row; a click on it goes to the table's clicked signal.
class RemoveIconDelegate : public QStyledItemDelegate {
 public:
  RemoveIconDelegate(QIcon icon, QObject* parent) : QStyledItemDelegate(parent), icon_(std::move(icon)) {}

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QStyledItemDelegate::paint(painter, option, index);
    if (index.column() != PortForwardListModel::Action) return;
    const QRect box(option.rect.center() - QPoint(kIconSize / 2, kIconSize / 2), QSize(kIconSize, kIconSize));
    // In the table's text colour as it is now, also after a change of theme.
    const qreal ratio = painter->device() != nullptr ? painter->device()->devicePixelRatioF() : 1.0;
    painter->drawPixmap(box, tintedPixmap(icon_, kIconSize, option.palette.color(QPalette::Text), ratio));
  }

 private:
  QIcon icon_;
};

QLineEdit* portField(const QString& name) {
  auto* field = new QLineEdit;
  field->setObjectName(name);
  field->setAccessibleName(name);
  field->setAlignment(Qt::AlignCenter);
  // Every edit is filtered as a whole: anything but a port number empties the field.
  QObject::connect(field, &QLineEdit::textChanged, field, [field](const QString& text) {
    const QString kept = filteredPortText(text);
    if (kept != text) field->setText(kept);
  });
  return field;
}

QLabel* cellText(const QString& text) {
  auto* label = new QLabel(text);
  label->setAlignment(Qt::AlignCenter);
  return label;
}

// The arrow before a tunnel's host, in the text colour of the window it shows in.
QLabel* arrowIcon() {
  auto* arrow = new QLabel;
  followPaletteAsset(arrow, {.path = [] { return QStringLiteral("assets/arrow.svg"); }, .size = QSize(kIconSize, kIconSize)});
  arrow->setFixedSize(kIconSize + 8, kIconSize);
  arrow->setAlignment(Qt::AlignCenter);
  return arrow;
}

}  // namespace

PortForwardPage::PortForwardPage(WindowContext& context, PortForwardPageArgs args, QWidget* parent)
    : QWidget(parent), context_(context), args_(std::move(args)), teardown_(context.teardown(), *this) {
  setObjectName(QStringLiteral("PortForwardPage"));
  teardown_.add(TeardownPhase::sessions, [this] {
    ffi_->dialogManager().setOverlayState(nullptr);
    context_.teardown().keepUntilDone(endSession(ffi_, &context_, args_.id));
  });
  ffi_ = FFI::create(context_);
  FfiStartArgs start;
  start.id = args_.id;
  start.password = args_.password.value_or(QString());
  start.isSharedPassword = args_.isSharedPassword.value_or(false);
  start.loginMethod = args_.loginMethod;
  start.forceRelay = args_.forceRelay.value_or(false);
  start.connToken = args_.connToken;
  start.isPortForward = true;
  start.isRdp = args_.isRDP;
  runLogged(ffi_->start(std::move(start)), "session start");
  context_.registry().put(ffi_, registrationTag(args_.id));
  logger()->info("Port forward page init success with id {}", args_.id.toStdString());
  ffi_->dialogManager().setOverlayState(this);

  const ThemeData& theme = context_.theme().current();
  tunnels_ = new PortForwardListModel(theme.color.highlight, this);

  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  contents_ = new QWidget;
  contents_->setObjectName(QStringLiteral("portForwardContents"));
  auto* inner = new QVBoxLayout(contents_);
  inner->setContentsMargins(8, 8, 8, 8);
  inner->setSpacing(8);
  banner_ = makeBanner();
  inner->addWidget(banner_);
  auto* panel = new QFrame;
  panel->setObjectName(QStringLiteral("portForwardPanel"));
  panel->setFrameShape(QFrame::StyledPanel);
  auto* panelLayout = new QVBoxLayout(panel);
  panelLayout->setContentsMargins(1, 1, 1, 1);
  panelLayout->addWidget(args_.isRDP ? makeRdpView() : makeTunnelTable());
  inner->addWidget(panel, 1);
  column->addWidget(contents_);
  // Until the stored list has been read the page is empty.
  contents_->hide();
  updateBanner();

  QPointer<PortForwardPage> self(this);
  QTimer::singleShot(0, this, [self] {
    if (self) self->afterFirstBuild();
  });
}

PortForwardPage::~PortForwardPage() { teardown_.run(); }

QString PortForwardPage::translate(const QString& text) const {
  return Translator(coreTranslate(context_.platformFFI().ffiBind()), context_.platformFFI().localeName())(text);
}

void PortForwardPage::afterFirstBuild() {
  if (!args_.isRDP) refreshTunnelConfig();
  ready_ = true;
  contents_->show();
  if (args_.tabController != nullptr && args_.tabController->onSelected) args_.tabController->onSelected(args_.id);
}

void PortForwardPage::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Shown again (its tab selected): the stored list is read afresh.
  if (ready_ && !args_.isRDP) refreshTunnelConfig();
}

QWidget* PortForwardPage::makeBanner() {
  auto* banner = new QWidget;
  banner->setObjectName(QStringLiteral("portForwardBanner"));
  banner->setAutoFillBackground(true);
  QPalette palette = banner->palette();
  palette.setColor(QPalette::Window, kBannerGreen);
  palette.setColor(QPalette::WindowText, Qt::white);
  banner->setPalette(palette);
  auto* layout = new QVBoxLayout(banner);
  layout->setContentsMargins(12, 8, 12, 8);
  layout->setSpacing(2);
  auto* listening = new QLabel(translate(QStringLiteral("Listening ...")));
  QFont big = listening->font();
  big.setPointSizeF(big.pointSizeF() * 1.3);
  big.setBold(true);
  listening->setFont(big);
  auto* tip = new QLabel(translate(QStringLiteral("not_close_tcp_tip")));
  QFont small = tip->font();
  small.setPointSizeF(small.pointSizeF() * 0.9);
  tip->setFont(small);
  tip->setWordWrap(true);
  layout->addWidget(listening);
  layout->addWidget(tip);
  return banner;
}

QWidget* PortForwardPage::headerRow(const QStringList& titles) {
  auto* header = new QWidget;
  header->setObjectName(QStringLiteral("portForwardHeader"));
  header->setFixedHeight(kRowHeight);
  auto* row = new QHBoxLayout(header);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  for (const QString& title : titles) {
    QLabel* label = cellText(translate(title));
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    row->addWidget(label, 1);
  }
  return header;
}

QWidget* PortForwardPage::makeTunnelTable() {
  auto* table = new QWidget;
  auto* column = new QVBoxLayout(table);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  column->addWidget(headerRow({QStringLiteral("Local Port"), QStringLiteral("Remote Host"),
                               QStringLiteral("Remote Port"), QStringLiteral("Action")}));

  auto* addRow = new QWidget;
  addRow->setObjectName(QStringLiteral("portForwardAddRow"));
  auto* row = new QHBoxLayout(addRow);
  row->setContentsMargins(4, 4, 4, 4);
  row->setSpacing(4);
  localPort_ = portField(QStringLiteral("Local Port"));
  remoteHost_ = new QLineEdit;
  remoteHost_->setObjectName(QStringLiteral("Remote Host"));
  remoteHost_->setAccessibleName(QStringLiteral("Remote Host"));
  remoteHost_->setPlaceholderText(QStringLiteral("localhost"));
  remoteHost_->setAlignment(Qt::AlignCenter);
  remotePort_ = portField(QStringLiteral("Remote Port"));
  add_ = new QPushButton(translate(QStringLiteral("Add")));
  add_->setObjectName(QStringLiteral("portForwardAdd"));
  connect(add_, &QPushButton::clicked, this, [this] { runLogged(addTunnel(), "add port forward"); });
  auto* hostCell = new QWidget;
  auto* hostRow = new QHBoxLayout(hostCell);
  hostRow->setContentsMargins(0, 0, 0, 0);
  hostRow->setSpacing(0);
  hostRow->addWidget(arrowIcon());
  hostRow->addWidget(remoteHost_, 1);
  row->addWidget(localPort_, 1);
  row->addWidget(hostCell, 1);
  row->addWidget(remotePort_, 1);
  row->addWidget(add_, 1);
  column->addWidget(addRow);

  table_ = new QTableView;
  table_->setObjectName(QStringLiteral("portForwardTable"));
  table_->setModel(tunnels_);
  table_->horizontalHeader()->hide();
  table_->verticalHeader()->hide();
  table_->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
  table_->verticalHeader()->setDefaultSectionSize(kRowHeight);
  table_->setShowGrid(false);
  table_->setFrameShape(QFrame::NoFrame);
  table_->setSelectionMode(QAbstractItemView::NoSelection);
  table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table_->setFocusPolicy(Qt::NoFocus);
  table_->setItemDelegateForColumn(PortForwardListModel::Action,
                                   new RemoveIconDelegate(tabbar_icons::close(Qt::black), table_));
  connect(table_, &QTableView::clicked, this, [this](const QModelIndex& index) {
    if (index.column() == PortForwardListModel::Action) runLogged(removeTunnel(index.row()), "remove port forward");
  });
  column->addWidget(table_, 1);
  return table;
}

QWidget* PortForwardPage::makeRdpView() {
  auto* view = new QWidget;
  auto* column = new QVBoxLayout(view);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  column->addWidget(
      headerRow({QStringLiteral("Local Port"), QStringLiteral("Remote Host"), QStringLiteral("Remote Port")}));
  auto* rdpRow = new QWidget;
  rdpRow->setObjectName(QStringLiteral("portForwardRdpRow"));
  auto* row = new QHBoxLayout(rdpRow);
  row->setContentsMargins(4, 4, 4, 4);
  row->setSpacing(4);
  newRdp_ = new QPushButton(translate(QStringLiteral("New RDP")));
  newRdp_->setObjectName(QStringLiteral("portForwardNewRdp"));
  connect(newRdp_, &QPushButton::clicked, this, [this] { newRdp(); });
  auto* hostCell = new QWidget;
  auto* hostRow = new QHBoxLayout(hostCell);
  hostRow->setContentsMargins(0, 0, 0, 0);
  hostRow->setSpacing(0);
  hostRow->addWidget(arrowIcon());
  hostRow->addWidget(cellText(QStringLiteral("localhost")), 1);
  row->addWidget(newRdp_, 1);
  row->addWidget(hostCell, 1);
  row->addWidget(cellText(QStringLiteral("RDP")), 1);
  column->addWidget(rdpRow);
  column->addStretch(1);
  return view;
}

bool PortForwardPage::bannerShown() const { return ready_ && !banner_->isHidden(); }

void PortForwardPage::updateBanner() { banner_->setVisible(args_.isRDP || tunnels_->rowCount() > 0); }

QList<QStringList> PortForwardPage::shownRows() const {
  QList<QStringList> rows;
  if (!ready_) return rows;
  if (args_.isRDP) {
    rows.append({newRdp_->text(), QStringLiteral("localhost"), QStringLiteral("RDP")});
    return rows;
  }
  for (int row = 0; row < tunnels_->rowCount(); ++row) {
    QStringList cells;
    for (int column : {PortForwardListModel::LocalPort, PortForwardListModel::RemoteHost,
                       PortForwardListModel::RemotePort}) {
      cells.append(tunnels_->index(row, column).data().toString());
    }
    rows.append(cells);
  }
  return rows;
}

QCoro::Task<void> PortForwardPage::addTunnel() {
  bool localOk = false;
  bool remoteOk = false;
  const int local = localPort_->text().toInt(&localOk);
  const int remote = remotePort_->text().toInt(&remoteOk);
  // Port 0 would listen at a random port and reach nothing: refused as an empty field is.
  if (!localOk || !remoteOk || local == 0 || remote == 0) co_return;
  const QString hostText = remoteHost_->text();
  const QString trimmed = hostText.trimmed();
  if (!hostText.isEmpty() && trimmed.isEmpty()) co_return;
  const QString host = trimmed.isEmpty() ? QStringLiteral("localhost") : trimmed;
  QPointer<PortForwardPage> self(this);
  // The task is made before its wait: temporaries inside a co_await's arguments trip the compiler.
  QCoro::Task<void> adding =
      context_.platformFFI().ffiBind().sessionAddPortForward(ffi_->sessionId(), local, host, remote);
  try {
    co_await std::move(adding);
  } catch (const std::exception& error) {
    logger()->error("Failed to add port forward {} -> {}:{}: {}", local, host.toStdString(), remote, error.what());
    co_return;
  }
  if (!self) co_return;
  localPort_->clear();
  remoteHost_->clear();
  remotePort_->clear();
  refreshTunnelConfig();
}

QCoro::Task<void> PortForwardPage::removeTunnel(int row) {
  if (row < 0 || row >= tunnels_->rowCount()) co_return;
  const int local = tunnels_->tunnels().at(row).localPort;
  QPointer<PortForwardPage> self(this);
  QCoro::Task<void> removing = context_.platformFFI().ffiBind().sessionRemovePortForward(ffi_->sessionId(), local);
  try {
    co_await std::move(removing);
  } catch (const std::exception& error) {
    logger()->error("Failed to remove port forward {}: {}", local, error.what());
    co_return;
  }
  if (self) refreshTunnelConfig();
}

bool PortForwardPage::refreshTunnelConfig() {
  const auto record = context_.platformFFI().ffiBind().mainGetPeerSync(args_.id);
  if (!record) {
    logger()->error("Failed to read the stored record of {}: {}", args_.id.toStdString(), record.error().what());
    return false;
  }
  std::optional<QList<PortForward>> tunnels = tunnelsOfPeerRecord(*record);
  if (!tunnels) {
    logger()->error("The stored record of {} has no readable port forwards", args_.id.toStdString());
    return false;
  }
  tunnels_->setTunnels(std::move(*tunnels));
  updateBanner();
  return true;
}

void PortForwardPage::newRdp() {
  runLogged(context_.platformFFI().ffiBind().sessionNewRdp(ffi_->sessionId()), "new RDP");
}

}  // namespace marovane::ui
