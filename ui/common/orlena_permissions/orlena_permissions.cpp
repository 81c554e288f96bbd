#include "common/orlena_permissions/orlena_permissions.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "base/accessible_role.h"
#include "common/widgets/custom_alert_dialog.h"
#include "common/widgets/dialog_button.h"
#include "common/widgets/overlay_dialog_manager.h"
#include "common/window_context/window_context.h"
#include "generated_bridge/bridge_result.h"
#include "generated_bridge/marovane_impl.h"
#include "log/log.h"
#include "models/platform_model/platform_ffi.h"
#include "utils/event_loop/periodic_timer.h"
#include "utils/multi_window_manager/multi_window_plugin.h"

namespace marovane::ui {

using bridge::valueOrLog;

namespace {

auto logger() { return vqx::log::get("App::permissions"); }

constexpr std::chrono::milliseconds kRecheckInterval{1000};
constexpr int kMaxWidth = 440;
constexpr int kCheckSize = 20;
const QString kTitle = QStringLiteral("Preparar la asistencia");
const QColor kGrantedGreen(0x2E, 0x9E, 0x5B);

// The assistant speaks to the person being helped in fixed words, never through translation.
QString same(const QString& text) { return text; }

QPixmap checkCircle(qreal ratio) {
  QPixmap pixmap(QSize(kCheckSize, kCheckSize) * ratio);
  pixmap.setDevicePixelRatio(ratio);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(kGrantedGreen);
  painter.drawEllipse(QRectF(1, 1, kCheckSize - 2, kCheckSize - 2));
  QPainterPath tick;
  tick.moveTo(5.5, 10.5);
  tick.lineTo(8.5, 13.5);
  tick.lineTo(14.5, 7);
  painter.setPen(QPen(Qt::white, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  painter.setBrush(Qt::NoBrush);
  painter.drawPath(tick);
  return pixmap;
}

QLabel* smallText(const QString& text) {
  auto* label = new QLabel(text);
  label->setWordWrap(true);
  QFont font = label->font();
  font.setPixelSize(12);
  label->setFont(font);
  return label;
}

// Brings the window to the front: restored when minimised, shown and focused.
void revealConnectionWindow(WindowContext& context) {
  try {
    WindowController& window = context.multiWindowPlugin().controller(context.currentWindowId().value_or(0));
    if (window.isMinimized()) window.restore();
    window.show();
    window.focus();
  } catch (const MultiWindowError& error) {
    logger()->warn("the window cannot be brought to the front: {}", error.what());
  }
}

// Whether this window has the connection's assistant open; shared so that the flag outlives a
// window that closes while the assistant waits.
struct ConnectionAssistantOpen {
  std::shared_ptr<bool> open = std::make_shared<bool>(false);
};

std::shared_ptr<bool> connectionAssistantOpen(WindowContext& context) {
  if (auto* flag = context.services().find<ConnectionAssistantOpen>()) return flag->open;
  return context.services().own(std::make_unique<ConnectionAssistantOpen>()).open;
}

}  // namespace

std::vector<OrlenaPermission> orlenaPermissions(bridge::MarovaneImpl& bridge, std::function<void(const QString&)> launchUrl) {
  bridge::MarovaneImpl* core = &bridge;
  auto pane = [launchUrl](const char* name) { launchUrl(kPrivacyPaneUrl + QString::fromLatin1(name)); };
  return {
      {QStringLiteral("Pantalla"), QStringLiteral("Permite que el técnico vea tu escritorio."),
       [core] { return valueOrLog(core->mainIsCanScreenRecording(false), false); },
       [core, pane] {
         logIfFailed(core->mainIsCanScreenRecording(true));
         pane("Privacy_ScreenCapture");
       }},
      {QStringLiteral("Control remoto"), QStringLiteral("Accesibilidad: permite controlar el ratón y el teclado."),
       [core] { return valueOrLog(core->mainIsProcessTrusted(false), false); },
       [core, pane] {
         logIfFailed(core->mainIsProcessTrusted(true));
         pane("Privacy_Accessibility");
       }},
      {QStringLiteral("Teclado y ratón"), QStringLiteral("Monitorización de entrada necesaria para la asistencia."),
       [core] { return valueOrLog(core->mainIsCanInputMonitoring(false), false); },
       [core, pane] {
         logIfFailed(core->mainIsCanInputMonitoring(true));
         pane("Privacy_ListenEvent");
       }},
  };
}

OrlenaPermissionsDialog::OrlenaPermissionsDialog(std::vector<OrlenaPermission> permissions, UiClock clock,
                                                 std::function<void()> close, QWidget* parent)
    : QWidget(parent), permissions_(std::move(permissions)) {
  setObjectName(QStringLiteral("orlenaPermissions"));
  setMaximumWidth(kMaxWidth);
  granted_ = askGranted();

  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(8);
  auto* title = new QLabel(kTitle);
  QFont titleFont = title->font();
  titleFont.setPixelSize(20);
  titleFont.setBold(true);
  title->setFont(titleFont);
  title->setWordWrap(true);
  column->addWidget(title);
  auto* lead = new QLabel(QStringLiteral("Autoriza estos permisos en Ajustes del Sistema para que podamos ayudarte."));
  lead->setWordWrap(true);
  column->addWidget(lead);
  for (std::size_t i = 0; i < permissions_.size(); ++i) {
    const OrlenaPermission& permission = permissions_[i];
    Row row;
    auto* head = new QHBoxLayout();
    auto* title = new QLabel(permission.title);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    title->setWordWrap(true);
    head->addWidget(title, 1);
    row.check = new QLabel;
    row.check->setPixmap(checkCircle(devicePixelRatioF()));
    head->addWidget(row.check, 0, Qt::AlignRight | Qt::AlignVCenter);
    row.allow = new QPushButton(QStringLiteral("Permitir"));
    row.allow->setFlat(true);
    row.allow->setCursor(Qt::PointingHandCursor);
    row.allow->setAccessibleName(QStringLiteral("Permitir ") + permission.title);
    row.allow->setStyleSheet(QStringLiteral("QPushButton{color:#007459;border:none;padding:2px 4px;font-weight:600;}"));
    QPointer<OrlenaPermissionsDialog> self(this);
    connect(row.allow, &QPushButton::clicked, this, [self, index = int(i)] {
      if (self) self->request(index);
    });
    head->addWidget(row.allow, 0, Qt::AlignRight | Qt::AlignVCenter);
    column->addLayout(head);
    column->addWidget(smallText(permission.description));
    row.state = smallText(QString());
    row.state->setObjectName(QStringLiteral("permissionState"));
    // Announced as the row's check mark: checked once the permission is granted.
    setAccessibleRole(row.state, QAccessible::CheckBox);
    column->addWidget(row.state);
    auto* divider = new QFrame;
    divider->setFrameShape(QFrame::HLine);
    divider->setStyleSheet(QStringLiteral("color:#D8DDE3;"));
    column->addWidget(divider);
    rows_.push_back(row);
  }
  auto* note = smallText(QStringLiteral("Si macOS pide cerrar la app para aplicar un permiso, vuelve a abrirla después. "
                                        "No se necesita permiso de micrófono."));
  column->addWidget(note);

  later_ = new QPushButton(QStringLiteral("Más tarde"));
  later_->setFlat(true);
  later_->setStyleSheet(QStringLiteral("QPushButton{color:#007459;border:none;padding:6px 6px;font-weight:600;}"));
  connect(later_, &QPushButton::clicked, this, [close] { close(); });
  continue_ = dialogButton(QStringLiteral("Continuar"), same, {.onPressed = close});
  refresh();

  QPointer<OrlenaPermissionsDialog> self(this);
  // Once the dialog is drawn, the first missing permission is asked for.
  clock.later(std::chrono::milliseconds(0), [self] {
    if (self) self->requestNext();
  });
  recheckTimer_ = clockPeriodicTimers(clock)(kRecheckInterval, [self] {
    if (self) self->recheck();
  });
}

OrlenaPermissionsDialog::~OrlenaPermissionsDialog() { recheckTimer_.reset(); }

std::vector<bool> OrlenaPermissionsDialog::askGranted() const {
  std::vector<bool> answers;
  for (const OrlenaPermission& permission : permissions_) answers.push_back(permission.isGranted());
  return answers;
}

void OrlenaPermissionsDialog::recheck() {
  std::vector<bool> answers = askGranted();
  if (answers != granted_) {
    granted_ = std::move(answers);
    refresh();
  }
  requestNext();
}

void OrlenaPermissionsDialog::requestNext() {
  const auto missing = std::find(granted_.begin(), granted_.end(), false);
  if (missing == granted_.end()) return;
  const int index = int(missing - granted_.begin());
  if (!requested_.contains(index)) request(index);
}

void OrlenaPermissionsDialog::request(int index) {
  requested_.insert(index);
  permissions_[std::size_t(index)].request();
}

void OrlenaPermissionsDialog::refresh() {
  for (std::size_t i = 0; i < rows_.size(); ++i) {
    const bool granted = granted_[i];
    rows_[i].state->setText(granted ? QStringLiteral("Autorizado") : QStringLiteral("Pendiente"));
    rows_[i].state->setAccessibleName(rows_[i].state->text());
    setAccessibleChecked(rows_[i].state, granted);
    rows_[i].state->setStyleSheet(granted ? QStringLiteral("color:#2E9E5B;") : QStringLiteral("color:#8A8F98;"));
    rows_[i].check->setVisible(granted);
    rows_[i].allow->setVisible(!granted);
  }
  continue_->setEnabled(std::all_of(granted_.begin(), granted_.end(), [](bool granted) { return granted; }));
}

QCoro::Task<void> showOrlenaPermissions(WindowContext& context) {
  bridge::MarovaneImpl& core = context.platformFFI().ffiBind();
  if (!valueOrLog(core.isIncomingOnly(), false)) co_return;
  PlatformPlugins* plugins = &context.platformFFI().plugins();
  std::vector<OrlenaPermission> permissions =
      orlenaPermissions(core, [plugins](const QString& url) { plugins->launchUrl(url); });
  const bool allGranted = std::all_of(permissions.begin(), permissions.end(),
                                      [](const OrlenaPermission& permission) { return permission.isGranted(); });
  if (allGranted) co_return;
  revealConnectionWindow(context);
  auto* dialogs = context.services().find<OverlayDialogManager>();
  if (dialogs == nullptr) {
    logger()->error("showOrlenaPermissions: the window has no dialog manager");
    co_return;
  }
  const UiClock clock = context.clock();
  DialogBuilder<bool> builder = [permissions, clock](auto, DialogClose<bool> close, QWidget*) -> QWidget* {
    auto* body = new OrlenaPermissionsDialog(permissions, clock, [close] { close(true); });
    // However small the window, the rows scroll and the two buttons stay in sight below them.
    auto* dialog = new CustomAlertDialog({.content = body,
                                          .actions = std::vector<QWidget*>{body->laterButton(), body->continueButton()},
                                          .maxContentWidth = kMaxWidth});
    dialog->setAccessibleName(kTitle);
    return dialog;
  };
  DialogFuture<bool> closed = dialogs->show<bool>(builder, {.tag = QStringLiteral("orlena-permissions")});
  try {
    co_await closed;
  } catch (const DialogError& error) {
    logger()->error("showOrlenaPermissions: {}", error.what());
  }
}

QCoro::Task<void> showOrlenaConnectionPermissions(WindowContext& context, std::function<bool()> stillWanted) {
  std::shared_ptr<bool> open = connectionAssistantOpen(context);
  if (*open) co_return;
  if (!stillWanted || !stillWanted()) co_return;
  if (!valueOrLog(context.platformFFI().ffiBind().isIncomingOnly(), false)) co_return;
  *open = true;
  try {
    co_await showOrlenaPermissions(context);
  } catch (...) {
    *open = false;
    throw;
  }
  *open = false;
}

}  // namespace marovane::ui
