#include "common/widgets/address_book/ab_tag_menu_entries.h"

#include "common/translate/translate.h"
#include "common/widgets/address_book/ab_add_dialogs.h"
#include "common/widgets/address_book/ab_dropdown.h"
#include "common/window_context/window_context.h"
#include "consts/option_keys.h"
#include "generated_bridge/bridge_result.h"
#include "generated_bridge/marovane_impl.h"
#include "models/ab_model/ab_model.h"
#include "models/global_models/global_models.h"
#include "models/platform_model/platform_ffi.h"
#include "models/state_global/state_global.h"

namespace marovane::ui {

namespace {

QString key(std::string_view name) { return QString::fromLatin1(name.data(), qsizetype(name.size())); }

// A switch of the tag menu: its state read as the menu is built, enabled while its option is not
// fixed.
MenuItemSpec optionSwitch(bridge::MarovaneImpl& core, const QString& label, const QString& optionKey,
                          std::function<QCoro::Task<void>(bool)> change) {
  const bool on = bridge::valueOrLog(core.mainGetLocalOption(optionKey), QString()) == u"Y";
  auto state = std::make_shared<bool>(on);
  MenuItemSpec item = MenuItemSpec::check(label, [state] { return *state; },
                                          [state, change](bool value) -> QCoro::Task<void> {
                                            *state = value;
                                            return change(value);
                                          });
  item.enabled = !bridge::valueOrLog(core.mainIsOptionFixed(optionKey), false);
  return item;
}

}  // namespace

MenuItemSpec sortMenuItem(bridge::MarovaneImpl& core, AbModel& ab, const TranslateText& translate) {
  const QString optionKey = key(keys::kSyncAbTags);
  bridge::MarovaneImpl* bound = &core;
  AbModel* model = &ab;
  return optionSwitch(core, translate(QStringLiteral("Sort tags")), optionKey, [bound, model, optionKey](bool on) {
    const bool custom = bridge::valueOrLog(bound->isCustomClient(), false);
    const QString value = on ? QStringLiteral("Y") : custom ? QStringLiteral("N") : QString();
    bridge::runLogged(bound->mainSetLocalOption(optionKey, value), "main_set_local_option");
    model->sortTags.set(on);
    return []() -> QCoro::Task<void> { co_return; }();
  });
}

MenuItemSpec syncMenuItem(bridge::MarovaneImpl& core, AbModel& ab, const TranslateText& translate) {
  AbModel* model = &ab;
  return optionSwitch(core, translate(QStringLiteral("Sync with recent sessions")), key(keys::kSyncAbWithRecentSessions),
                      [model](bool on) { return model->setShouldAsync(on); });
}

AddressBookSlots addressBookSlots(WindowContext& context) {
  PlatformFFI& ffi = context.platformFFI();
  WindowContext* window = &context;
  const TranslateText translate = windowTranslate(ffi);
  AbModel* ab = &globalModels(context).ab;
  AddressBookSlots slots;
  slots.bookSelector = [ab, &ffi, translate](QWidget* parent) -> QWidget* {
    return new AbDropdown(*ab, ffi.ffiBind(), translate, parent);
  };
  slots.addId = [window] {
    if (const auto services = AddressBookDialogServices::of(*window)) {
      addIdToCurrentAb(*services, window->stateGlobal().isPortrait());
    }
  };
  slots.addTag = [window] {
    if (const auto services = AddressBookDialogServices::of(*window)) abAddTag(*services);
  };
  slots.sortTagsSwitch = [ab, &ffi, translate] { return sortMenuItem(ffi.ffiBind(), *ab, translate); };
  slots.syncSwitch = [ab, &ffi, translate] { return syncMenuItem(ffi.ffiBind(), *ab, translate); };
  return slots;
}

}  // namespace marovane::ui
