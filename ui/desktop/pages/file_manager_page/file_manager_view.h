#pragma once

#include <QListView>
#include <QPointer>
#include <QWidget>
#include <memory>
#include <optional>

#include "base/ui_clock.h"
#include "desktop/pages/file_manager_page/file_pane_state.h"
#include "desktop/widgets/list_search_action_listener/list_search_action_listener.h"
#include "models/file_model/file_directory.h"

namespace marovane::ui {

class FFI;
class FileController;
class FileListHeader;
class FilePaneListModel;
class FileRowDelegate;
class HeadTools;

// One pane of the file-transfer page: the tool area over a list of the controller's current
// directory with Name, Modified and Size columns. Rows are painted by a delegate over an item
// model of the shown entries. Selection follows the pane's own rules (Control toggles, Shift
// selects a range over the shown rows, a plain click selects one entry, drives never), a double
// click within the system's interval opens the entry, the keyboard moves the selection and
// typed characters jump to matching names.
class FileManagerView : public QWidget {
  Q_OBJECT
 public:
  FileManagerView(FileController& controller, std::shared_ptr<FFI> ffi, QWidget* parent = nullptr);
  ~FileManagerView() override;

  FileController& controller() const { return controller_; }
  bool isLocal() const;
  SelectedItems& selectedItems() const;
  FilePaneState& state() { return state_; }
  HeadTools& headTools() const { return *headTools_; }
  FileListHeader& header() const { return *header_; }
  QListView* list() const { return list_; }
  FilePaneListModel& model() const { return *model_; }
  std::vector<EntryPtr> filteredEntries() const;

  // The search field's and the Clear button's: clears the selection and filters the list.
  void onSearchText(const QString& text);
  // A tap on a shown entry, with the keyboard's modifiers held at that moment.
  void onTap(const EntryPtr& entry, Qt::KeyboardModifiers modifiers);
  // True when this tap on `entry` completes a double click.
  bool checkDoubleClick(const EntryPtr& entry);
  // The right-click menu of an entry at a global position; false when it has no item.
  bool openContextMenu(const EntryPtr& entry, QPoint globalPos);
  // A key press in the list; true when a binding took it.
  bool onFileListKey(QKeyEvent* event);
  void onSearch(const QString& text);
  void onNext(const QString& text);

 protected:
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void moveSelectionByKey(int delta, bool extend);
  int pageDeltaOf(bool down) const;
  void openSelectedDirectory();
  void jumpToEntry(const EntryPtr& entry);
  void followWindowWidth();

  FileController& controller_;
  std::shared_ptr<FFI> ffi_;
  UiClock clock_;
  FilePaneState state_;
  TimeoutStringBuffer typeAhead_;
  HeadTools* headTools_ = nullptr;
  FileListHeader* header_ = nullptr;
  QListView* list_ = nullptr;
  FilePaneListModel* model_ = nullptr;
  FileRowDelegate* delegate_ = nullptr;
  std::int64_t lastClickTime_ = 0;
  EntryPtr lastClickedEntry_;
  QPoint secondaryDownAt_;
};

}  // namespace marovane::ui
