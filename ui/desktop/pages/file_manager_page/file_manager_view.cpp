#include "desktop/pages/file_manager_page/file_manager_view.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QScrollBar>
#include <QVBoxLayout>

#include "common/options/option_helpers.h"
#include "common/widgets/overlay_dialog_manager.h"
#include "common/window_context/window_context.h"
#include "desktop/pages/file_manager_page/file_list_header.h"
#include "desktop/pages/file_manager_page/file_list_keys.h"
#include "desktop/pages/file_manager_page/file_list_model.h"
#include "desktop/pages/file_manager_page/file_row_delegate.h"
#include "desktop/pages/file_manager_page/head_tools.h"
#include "desktop/pages/file_manager_page/location_bar.h"
#include "desktop/widgets/menu/menu_entries.h"
#include "desktop/widgets/menu/popup_menu_route.h"
#include "generated_bridge/bridge_result.h"
#include "generated_bridge/marovane_impl.h"
#include "log/log.h"
#include "models/file_model/file_controller.h"
#include "models/session_model/ffi.h"
#include "orlena_theme/my_theme.h"

namespace marovane::ui {

using bridge::runLogged;

namespace {

auto logger() { return vqx::log::get("App::file_manager"); }

// Older peers cannot rename.
const QString kRenameVersion = QStringLiteral("1.3.0");
constexpr int kFallbackDoubleClickMs = 500;

// The list of a pane: rows of one fixed height, no selection of Qt's own.
class FileListView : public QListView {
 public:
  FileListView() {
    setObjectName(QStringLiteral("fileList"));
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFrameShape(QFrame::NoFrame);
    setMouseTracking(true);
  }
};

}  // namespace

FileManagerView::FileManagerView(FileController& controller, std::shared_ptr<FFI> ffi, QWidget* parent)
    : QWidget(parent),
      controller_(controller),
      ffi_(std::move(ffi)),
      clock_(ffi_->context().clock()),
      typeAhead_(clock_),
      lastClickTime_(clock_.nowMs()) {
  setObjectName(controller_.isLocal() ? QStringLiteral("localPane") : QStringLiteral("remotePane"));
  // The first click of a pane never completes a double click.
  const auto interval = ffi_->bridge().getDoubleClickTime();
  lastClickTime_ -= (interval ? *interval : kFallbackDoubleClickMs) + 1000;
  WindowContext& context = ffi_->context();
  const std::weak_ptr<FFI> weak = ffi_;
  auto translate = [weak](const QString& text) {
    auto f = weak.lock();
    return f ? f->dialogManager().services().translate(text) : text;
  };
  auto dialogs = [weak]() -> OverlayDialogManager* {
    auto f = weak.lock();
    return f ? &f->dialogManager() : nullptr;
  };
  const bool remote = !controller_.isLocal();
  auto platform = [weak, remote]() -> QCoro::Task<QString> {
    auto f = weak.lock();
    if (!f) co_return QString();
    bridge::MarovaneImpl& impl = f->bridge();
    const bridge::SessionId id = f->sessionId();
    f.reset();
    co_return co_await bridge::awaitOrLog(impl.sessionGetPlatform(id, remote), QString(), "session_get_platform");
  };

  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  headTools_ = new HeadTools({.controller = &controller_,
                              .state = &state_,
                              .theme = &context.theme(),
                              .clock = clock_,
                              .translate = translate,
                              .dialogs = dialogs,
                              .onSearchText = [this](const QString& text) { onSearchText(text); },
                              .platform = platform});
  column->addWidget(headTools_);
  header_ = new FileListHeader(controller_, state_, translate);
  column->addWidget(header_);
  list_ = new FileListView;
  model_ = new FilePaneListModel(controller_, state_, this);
  MyTheme* theme = &context.theme();
  delegate_ = new FileRowDelegate(*model_, controller_.selectedItems(), state_.widths(),
                                  [theme] { return theme->current().accent; }, this);
  list_->setModel(model_);
  list_->setItemDelegate(delegate_);
  list_->viewport()->installEventFilter(this);
  list_->installEventFilter(this);
  new ListSearchActionListener(list_, typeAhead_, [this](const QString& text) { onNext(text); },
                               [this](const QString& text) { onSearch(text); });
  column->addWidget(list_, 1);

  connect(&state_, &FilePaneState::widthsChanged, list_->viewport(), [this] { list_->viewport()->update(); });
  connect(&controller_, &FileController::directoryChanged, this,
          [this] { headTools_->locationBar().breadCrumbScrollToEnd(); });
}

FileManagerView::~FileManagerView() = default;

bool FileManagerView::isLocal() const { return controller_.isLocal(); }

SelectedItems& FileManagerView::selectedItems() const { return controller_.selectedItems(); }

std::vector<EntryPtr> FileManagerView::filteredEntries() const { return model_->shownEntries(); }

void FileManagerView::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  followWindowWidth();
}

void FileManagerView::followWindowWidth() {
  if (state_.widths().follow(window()->width())) state_.notifyWidths();
}

void FileManagerView::onSearchText(const QString& text) {
  selectedItems().clear();
  state_.setSearchText(text);
}

bool FileManagerView::checkDoubleClick(const EntryPtr& entry) {
  const std::int64_t now = clock_.nowMs();
  const std::int64_t previous = lastClickTime_;
  lastClickTime_ = now;
  if (entry == lastClickedEntry_) {
    const auto interval = ffi_->bridge().getDoubleClickTime();
    return now - previous < (interval ? *interval : kFallbackDoubleClickMs);
  }
  lastClickedEntry_ = entry;
  return false;
}

void FileManagerView::onTap(const EntryPtr& entry, Qt::KeyboardModifiers modifiers) {
  list_->setFocus();
  if (checkDoubleClick(entry)) {
    runLogged(controller_.openDirectory(entry->path), "openDirectory");
    selectedItems().clear();
    return;
  }
  SelectedItems& selection = selectedItems();
  if (modifiers & Qt::ControlModifier) {
    if (selection.contains(entry)) {
      selection.remove(entry);
    } else {
      selection.add(entry);
    }
  } else if (modifiers & Qt::ShiftModifier) {
    const std::vector<EntryPtr> shown = filteredEntries();
    std::vector<int> indices;
    for (const EntryPtr& selected : selection.items()) indices.push_back(model_->rowOf(selected));
    indices.push_back(model_->rowOf(entry));
    std::erase(indices, -1);
    if (indices.empty()) return;
    const auto [lo, hi] = std::minmax_element(indices.begin(), indices.end());
    std::vector<EntryPtr> range(shown.begin() + *lo, shown.begin() + *hi + 1);
    selection.replace(range);
  } else {
    selection.replace({entry});
  }
  list_->viewport()->update();
}

bool FileManagerView::openContextMenu(const EntryPtr& entry, QPoint globalPos) {
  const QString version = ffi_->ffiModel().pi().version;
  const bool renamable = !entry->isDrive() && OptionHelpers(ffi_->bridge()).versionCmp(version, kRenameVersion) >= 0;
  if (!renamable) return false;
  delegate_->setContextEntry(entry);
  list_->viewport()->update();
  const std::weak_ptr<FFI> weak = ffi_;
  FileController* controller = &controller_;
  const bool local = isLocal();
  auto rename = std::make_shared<MenuEntryButton>(ffi_->dialogManager().services().translate(QStringLiteral("Rename")),
                                                  [controller, entry, local] {
                                                    runLogged(controller->renameAction(entry, local), "renameAction");
                                                  });
  rename->dismissOnClicked = true;
  MenuEntries entries{rename};
  MenuConfig config;
  config.clock = clock_;
  QWidget* top = window();
  const QPoint at = top->mapFromGlobal(globalPos);
  MenuFuture closed =
      showMenu(top, buildMenuItems(entries, config), QMarginsF(at.x(), at.y(), top->width() - at.x(), top->height() - at.y()), 8.0);
  QPointer<FileManagerView> self(this);
  auto clear = [](MenuFuture done, MenuEntries keep, QPointer<FileManagerView> view) -> QCoro::Task<void> {
    try {
      co_await done;
    } catch (...) {
    }
    if (view) {
      view->delegate_->setContextEntry(nullptr);
      view->list_->viewport()->update();
    }
  };
  runLogged(clear(std::move(closed), std::move(entries), self), "context menu");
  return true;
}

bool FileManagerView::eventFilter(QObject* watched, QEvent* event) {
  if (watched == list_->viewport()) {
    switch (event->type()) {
      case QEvent::Enter:
        // Keys go to the list under the pointer.
        list_->setFocus();
        break;
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonDblClick: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        const EntryPtr entry = model_->entryAt(list_->indexAt(mouse->position().toPoint()).row());
        if (mouse->button() == Qt::RightButton) {
          secondaryDownAt_ = mouse->globalPosition().toPoint();
          return true;
        }
        if (mouse->button() == Qt::LeftButton && entry) onTap(entry, QGuiApplication::queryKeyboardModifiers());
        if (mouse->button() == Qt::LeftButton) list_->setFocus();
        return true;
      }
      case QEvent::MouseButtonRelease: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::RightButton) {
          const EntryPtr entry = model_->entryAt(list_->indexAt(mouse->position().toPoint()).row());
          if (entry) openContextMenu(entry, secondaryDownAt_);
        }
        return true;
      }
      default: break;
    }
  }
  if (watched == list_ && event->type() == QEvent::KeyPress) {
    return onFileListKey(static_cast<QKeyEvent*>(event));
  }
  return QWidget::eventFilter(watched, event);
}

bool FileManagerView::onFileListKey(QKeyEvent* event) {
  if (!list_->hasFocus()) return false;
  const std::optional<FileListKey> key = fileListKey(*event);
  if (!key) return false;
  const int all = static_cast<int>(controller_.directory().entries.size());
  switch (key->kind) {
    case FileListKey::Kind::move: moveSelectionByKey(key->delta, key->extend); break;
    case FileListKey::Kind::pageUp: moveSelectionByKey(pageDeltaOf(false), key->extend); break;
    case FileListKey::Kind::pageDown: moveSelectionByKey(pageDeltaOf(true), key->extend); break;
    case FileListKey::Kind::home: moveSelectionByKey(-all, key->extend); break;
    case FileListKey::Kind::end: moveSelectionByKey(all, key->extend); break;
    case FileListKey::Kind::open: openSelectedDirectory(); break;
    case FileListKey::Kind::consume: break;
  }
  return true;
}

void FileManagerView::moveSelectionByKey(int delta, bool extend) {
  const std::vector<EntryPtr> entries = filteredEntries();
  const std::vector<EntryPtr> result = navigateSelection(entries, selectedItems().items(), delta, extend);
  if (result.empty()) return;
  selectedItems().replace(result);
  const int row = model_->rowOf(result.back());
  const int top = row * kFileRowHeight;
  QScrollBar* bar = list_->verticalScrollBar();
  const int viewport = list_->viewport()->height();
  if (top < bar->value()) {
    bar->setValue(top);
  } else if (top + kFileRowHeight > bar->value() + viewport) {
    bar->setValue(top + kFileRowHeight - viewport);
  }
  list_->viewport()->update();
}

int FileManagerView::pageDeltaOf(bool down) const {
  return pageDelta(down, filteredEntries(), selectedItems().items(), list_->verticalScrollBar()->value(),
                   list_->viewport()->height());
}

void FileManagerView::openSelectedDirectory() {
  const auto& items = selectedItems().items();
  if (items.size() != 1 || !(items[0]->isDirectory() || items[0]->isDrive())) return;
  runLogged(controller_.openDirectory(items[0]->path), "openDirectory");
  selectedItems().clear();
}

void FileManagerView::onSearch(const QString& text) {
  logger()->info("searching for {}", text.toStdString());
  selectedItems().clear();
  for (const EntryPtr& entry : controller_.directory().entries) {
    if (entry->name.toLower().startsWith(text)) {
      jumpToEntry(entry);
      return;
    }
  }
}

void FileManagerView::onNext(const QString& text) {
  logger()->info("searching next for {}", text.toStdString());
  const std::vector<EntryPtr>& entries = controller_.directory().entries;
  std::size_t start = 0;
  if (!selectedItems().items().empty()) {
    auto it = std::find(entries.begin(), entries.end(), selectedItems().items().front());
    if (it == entries.end()) return;
    start = std::size_t(it - entries.begin()) + 1;
  }
  auto match = [&](std::size_t from) -> EntryPtr {
    for (std::size_t i = from; i < entries.size(); ++i) {
      if (entries[i]->name.toLower().startsWith(text)) return entries[i];
    }
    return nullptr;
  };
  EntryPtr found = match(start);
  if (!found) {
    logger()->info("restart search from head");
    found = match(0);
  }
  if (found) {
    jumpToEntry(found);
  } else {
    selectedItems().clear();
  }
}

void FileManagerView::jumpToEntry(const EntryPtr& entry) {
  const std::vector<EntryPtr>& entries = controller_.directory().entries;
  if (std::find(entries.begin(), entries.end(), entry) == entries.end()) {
    logger()->warn("entry is not valid: {}", entry->path.toStdString());
    selectedItems().clear();
    return;
  }
  selectedItems().clear();
  // Only a shown entry scrolls, to its shown row; one the search filter hides is selected where it is.
  const int row = model_->rowOf(entry);
  if (row >= 0) {
    QScrollBar* bar = list_->verticalScrollBar();
    bar->setValue(std::clamp(row * kFileRowHeight, bar->minimum(), bar->maximum()));
  }
  selectedItems().add(entry);
  logger()->info("focused on {}", entry->name.toStdString());
  list_->viewport()->update();
}

}  // namespace marovane::ui
