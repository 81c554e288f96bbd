#include "common/widgets/address_book/ab_dropdown.h"

#include <QVBoxLayout>
#include <algorithm>

#include "consts/option_keys.h"
#include "generated_bridge/bridge_result.h"
#include "generated_bridge/marovane_impl.h"
#include "models/ab_model/ab_model.h"

namespace marovane::ui {

namespace {

QString key(std::string_view name) { return QString::fromLatin1(name.data(), qsizetype(name.size())); }

}  // namespace

QList<SearchableDropdown::Entry> abDropdownEntries(const QStringList& bookNames, const AbModel& ab) {
  QStringList others = bookNames;
  const bool personal = others.removeAll(kPersonalAbName) > 0;
  std::stable_sort(others.begin(), others.end(), [](const QString& a, const QString& b) { return a.toLower() < b.toLower(); });
  QList<SearchableDropdown::Entry> entries;
  if (personal) {
    entries.append({kPersonalAbName, ab.translatedName(kPersonalAbName)});
    if (!others.isEmpty()) entries.append({QString(), QString(), true});
  }
  for (const QString& name : others) entries.append({name, ab.translatedName(name)});
  return entries;
}

AbDropdown::AbDropdown(AbModel& ab, bridge::MarovaneImpl& core, std::function<QString(const QString&)> translate,
                       QWidget* parent)
    : QWidget(parent), ab_(ab), core_(core) {
  setObjectName(QStringLiteral("abDropdown"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  selector_ = new SearchableDropdown(translate ? translate(QStringLiteral("Search")) : QStringLiteral("Search"), this);
  selector_->setObjectName(QStringLiteral("abSelector"));
  column->addWidget(selector_);
  AbModel* model = &ab_;
  bridge::MarovaneImpl* bound = &core_;
  selector_->onChosen = [model, bound](const QString& name) {
    bridge::runLogged(model->setCurrentName(name), "set current address book");
    bridge::runLogged(bound->setLocalUiOption(key(keys::kCurrentAbName), name), "set_local_ui_option");
  };
  connect(&ab_, &AbModel::booksChanged, this, &AbDropdown::refresh);
  connect(&ab_.currentName, &ObservableText::changed, this, &AbDropdown::refresh);
  connect(&ab_.legacyMode, &ObservableFlag::changed, this, &AbDropdown::refresh);
  refresh();
}

void AbDropdown::refresh() {
  const QStringList names = ab_.addressBookNames();
  const QString current = ab_.currentName.value();
  // A legacy server has one book, and a current name of no book has nothing to choose from.
  if (ab_.legacyMode.value() || !names.contains(current)) {
    hide();
    return;
  }
  selector_->setEntries(abDropdownEntries(names, ab_), current);
  selector_->setEnabled(!bridge::valueOrLog(core_.mainIsOptionFixed(key(keys::kCurrentAbName)), false));
  show();
}

}  // namespace marovane::ui
