#include "common/widgets/address_book/address_book.h"

#include <QHBoxLayout>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedLayout>
#include <QVBoxLayout>

#include "base/observable_values.h"
#include "common/translate/translate.h"
#include "common/view_elements/error_banner.h"
#include "common/widgets/address_book/address_book_tag_panel.h"
#include "common/widgets/address_book/color_picker_dialog.h"
#include "common/widgets/address_book/tag_names.h"
#include "common/widgets/dialog/session_tuning_dialogs.h"
#include "common/widgets/address_book/user_network_error.h"
#include "common/widgets/address_book/web_console.h"
#include "common/widgets/overlay_dialog_manager.h"
#include "common/window_context/window_context.h"
#include "consts/option_keys.h"
#include "generated_bridge/bridge_result.h"
#include "generated_bridge/marovane_impl.h"
#include "models/ab_model/ab_model.h"
#include "models/global_models/global_models.h"
#include "models/platform_model/platform_ffi.h"

namespace marovane::ui {

namespace {

const QColor kBannerBackground(0xFF, 0xEB, 0xEE);

QString key(std::string_view name) { return QString::fromLatin1(name.data(), qsizetype(name.size())); }

// "Y" when on; off is "N" in a custom-client build and no value otherwise. The model filters so
// once the option is stored.
QCoro::Task<void> storeFilterByIntersection(bridge::MarovaneImpl& core, AbModel& ab, QString key, bool on) {
  const bool custom = bridge::valueOrLog(core.isCustomClient(), false);
  const QString value = on ? QStringLiteral("Y") : custom ? QStringLiteral("N") : QString();
  co_await bridge::awaitOrLog(core.mainSetLocalOption(key, value), "main_set_local_option");
  ab.filterByIntersection.set(on);
}

QCoro::Task<void> renameTag(AbModel& ab, QString tag, QString name) {
  if (name != tag) co_await ab.renameTag(std::move(tag), std::move(name));
}

// A new colour for the tag, when the user chose one other than its own.
QCoro::Task<void> changeTagColor(OverlayDialogManager& dialogs, AbModel& ab, QString tag) {
  const QColor start = QColor::fromRgba(ab.getCurrentAbTagColor(tag));
  const QColor chosen = co_await colorPickerDialog(dialogs, start);
  if (chosen.rgba() == start.rgba()) co_return;
  co_await ab.setTagColor(tag, chosen.rgba());
}

}  // namespace

AddressBook::AddressBook(WindowContext& context, AddressBookSetup setup, QWidget* parent)
    : QWidget(parent),
      context_(context),
      setup_(std::move(setup)),
      ab_(globalModels(context).ab),
      user_(globalModels(context).user),
      values_(peerViewValues(context)),
      pullError_(std::make_shared<ObservableText>()),
      loading_(std::make_shared<ObservableFlag>()),
      pushError_(std::make_shared<ObservableText>()),
      neverLoading_(std::make_shared<ObservableFlag>()) {
  setObjectName(QStringLiteral("addressBook"));
  PlatformFFI& ffi = context_.platformFFI();
  translate_ = windowTranslate(ffi);
  networkError_ = std::make_unique<UserNetworkError>(user_);

  account_ = buildAccountTabPages(this, context_, *networkError_, translate_, QStringLiteral("abLogin"));

  booksPage_ = new QWidget(this);
  auto* column = new QVBoxLayout(booksPage_);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  progress_ = new QProgressBar(booksPage_);
  progress_->setObjectName(QStringLiteral("abLoading"));
  progress_->setRange(0, 0);
  progress_->setTextVisible(false);
  progress_->setFixedHeight(3);
  column->addWidget(progress_);
  pullBanner_ = buildErrorBanner(kBannerBackground, [this] { ab_.clearPullErrors(); }, pullError_, loading_, translate_);
  column->addWidget(pullBanner_);
  pushBanner_ = buildErrorBanner(kBannerBackground, [this] { ab_.current().pushError.set(QString()); }, pushError_,
                                 neverLoading_, translate_);
  column->addWidget(pushBanner_);
  mainArea_ = new QWidget(booksPage_);
  QBoxLayout* row = setup_.portrait ? static_cast<QBoxLayout*>(new QVBoxLayout(mainArea_)) : new QHBoxLayout(mainArea_);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(12);
  AddressBookTagPanel::Setup panel{ab_, translate_, setup_.slots.bookSelector,
                                   [this](QPoint at) { openTagMenu(at); },
                                   [this](const QString& tag, QPoint at) { openChipMenu(tag, at); }};
  tagPanel_ = new AddressBookTagPanel(std::move(panel), mainArea_);
  if (setup_.portrait) {
    // Across the tab, as high as its parts need, the cards taking the rest.
    tagPanel_->setMinimumWidth(0);
    tagPanel_->setMaximumWidth(QWIDGETSIZE_MAX);
    tagPanel_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Maximum);
  }
  row->addWidget(tagPanel_);
  column->addWidget(mainArea_, 1);
  account_.stack->addWidget(booksPage_);

  connect(&user_.userName, &ObservableText::changed, this, &AddressBook::refresh);
  connect(&user_.networkError, &ObservableText::changed, this, &AddressBook::refresh);
  connect(&ab_.listPullError, &ObservableText::changed, this, &AddressBook::refresh);
  connect(&values_.hideAbTagsPanel, &ObservableFlag::changed, this, &AddressBook::refresh);
  connect(&ab_.currentName, &ObservableText::changed, this, &AddressBook::followCurrentBook);
  connect(&ab_, &AbModel::booksChanged, this, &AddressBook::followCurrentBook);
  connect(&ab_.legacyMode, &ObservableFlag::changed, this, [this] { tagPanel_->rebuild(); });
  connect(&ab_.sortTags, &ObservableFlag::changed, this, [this] { tagPanel_->rebuild(); });
  followCurrentBook();
}

AddressBook::~AddressBook() = default;

void AddressBook::followCurrentBook() {
  for (const auto& connection : bookConnections_) disconnect(connection);
  bookConnections_.clear();
  BaseAb& book = ab_.current();
  bookConnections_.push_back(connect(&book.loading, &ObservableFlag::changed, this, &AddressBook::refresh));
  bookConnections_.push_back(connect(&book.pullError, &ObservableText::changed, this, &AddressBook::refresh));
  bookConnections_.push_back(connect(&book.pushError, &ObservableText::changed, this, &AddressBook::refresh));
  bookConnections_.push_back(connect(&book, &BaseAb::peersChanged, this, &AddressBook::refresh));
  bookConnections_.push_back(connect(&book, &BaseAb::tagsChanged, this, [this] {
    tagPanel_->rebuild();
    refresh();
  }));
  tagPanel_->rebuild();
  refresh();
}

void AddressBook::showPage(Page page) {
  page_ = page;
  if (page == Page::books) {
    // The cards are made with the page and go with it: a hidden view asks for no online states.
    if (!peersView_ && setup_.makePeersView) {
      peersView_ = setup_.makePeersView(mainArea_);
      if (peersView_) static_cast<QBoxLayout*>(mainArea_->layout())->addWidget(peersView_, 1);
    }
  } else if (peersView_) {
    peersView_->deleteLater();
    peersView_ = nullptr;
  }
  account_.stack->setCurrentWidget(page == Page::login ? account_.login : page == Page::networkError ? account_.networkError : booksPage_);
}

void AddressBook::refresh() {
  if (!user_.isLogin()) {
    showPage(Page::login);
    return;
  }
  if (!user_.networkError.value().isEmpty()) {
    showPage(Page::networkError);
    return;
  }
  BaseAb& book = ab_.current();
  loading_->set(book.loading.value());
  pullError_->set(ab_.abPullError());
  pushError_->set(book.pushError.value());
  progress_->setVisible(book.loading.value() && ab_.currentAbEmpty());
  tagPanel_->setVisible(!values_.hideAbTagsPanel.value());
  showPage(Page::books);
}

std::vector<MenuItemSpec> AddressBook::tagMenuItems() {
  const bool writable = ab_.current().canWrite();
  const bool legacy = ab_.legacyMode.value();
  const AddressBookSlots& slots = setup_.slots;
  std::vector<MenuItemSpec> items;
  if (writable && slots.addId) items.push_back(MenuItemSpec::button(translate_(QStringLiteral("Add ID")), slots.addId));
  if (writable && slots.addTag) items.push_back(MenuItemSpec::button(translate_(QStringLiteral("Add Tag")), slots.addTag));
  // The entries act on the window's models, which outlive a menu that outlives the panel.
  AbModel* ab = &ab_;
  items.push_back(MenuItemSpec::button(translate_(QStringLiteral("Unselect all tags")), [ab] { ab->unsetSelectedTags(); }));
  if (legacy && slots.sortTagsSwitch) items.push_back(slots.sortTagsSwitch());
  if (writable && slots.syncSwitch) items.push_back(slots.syncSwitch());

  bridge::MarovaneImpl& core = context_.platformFFI().ffiBind();
  const QString filterKey = key(keys::kFilterAbByIntersection);
  MenuItemSpec filter = MenuItemSpec::check(
      translate_(QStringLiteral("Filter by intersection")),
      [&core, filterKey] { return bridge::valueOrLog(core.mainGetLocalOption(filterKey), QString()) == u"Y"; },
      [&core, filterKey, ab](bool on) { return storeFilterByIntersection(core, *ab, filterKey, on); });
  filter.enabled = !bridge::valueOrLog(core.mainIsOptionFixed(filterKey), false);
  items.push_back(std::move(filter));

  if (!legacy && writable) {
    items.push_back(MenuItemSpec::divider());
    items.push_back(MenuItemSpec::button(translate_(QStringLiteral("ab_web_console_tip")), [&core, open = setup_.openUrl] {
      bridge::runLogged(openWebConsole(core, open), "open web console");
    }));
  }
  return items;
}

std::vector<MenuItemSpec> AddressBook::chipMenuItems(const QString& tag) {
  QPointer<OverlayDialogManager> dialogs = context_.services().find<OverlayDialogManager>();
  AbModel* ab = &ab_;
  const TranslateText translate = translate_;
  std::vector<MenuItemSpec> items;
  items.push_back(MenuItemSpec::button(translate_(QStringLiteral("Rename")), [dialogs, ab, tag, translate] {
    if (!dialogs) return;
    RenameDialogOptions check;
    check.validator = [ab, tag, translate](const QString& name) {
      return checkTagRename(name, tag, ab->current().tags(), translate);
    };
    // Its own name again renames nothing.
    renameDialog(*dialogs, tag, [ab, tag](QString name) { return renameTag(*ab, tag, std::move(name)); }, std::move(check));
  }));
  items.push_back(MenuItemSpec::button(translate_(QStringLiteral("Change Color")), [dialogs, ab, tag] {
    if (dialogs) bridge::runLogged(changeTagColor(*dialogs, *ab, tag), "change tag colour");
  }));
  items.push_back(MenuItemSpec::button(translate_(QStringLiteral("Delete")), [ab, tag] {
    bridge::runLogged(ab->deleteTag(tag), "delete tag");
  }));
  return items;
}

QWidget* AddressBook::openTagMenu(QPoint globalPos) {
  if (!setup_.showMenu) return nullptr;
  return setup_.showMenu(this, globalPos, tagMenuItems());
}

QWidget* AddressBook::openChipMenu(const QString& tag, QPoint globalPos) {
  if (!setup_.showMenu || !ab_.current().canWrite()) return nullptr;
  return setup_.showMenu(this, globalPos, chipMenuItems(tag));
}

}  // namespace marovane::ui
