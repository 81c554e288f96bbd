// Reads arbitrary text as the peer's listings come: a directory's listing ("file_dir") and the
// empty directories below a path ("empty_dirs"). Each listing read is given its entries' paths
// by both sides' rules and sorted by every key both ways; a sort keeps every entry, and with
// the directories first when sorting by name.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>

#include <QString>

#include "models/file_model/file_directory.h"

using namespace marovane::ui;

namespace {

void checkSorts(FileDirectory& directory, bool isWindows) {
  const std::set<EntryPtr> entries(directory.entries.begin(), directory.entries.end());
  directory.format(isWindows);
  for (const SortBy key : {SortBy::name, SortBy::type, SortBy::modified, SortBy::size}) {
    for (const bool ascending : {true, false}) {
      directory.changeSortStyle(key, ascending);
      if (std::set<EntryPtr>(directory.entries.begin(), directory.entries.end()) != entries ||
          directory.entries.size() != entries.size()) {
        std::abort();
      }
      if (key != SortBy::name) continue;
      bool filesBegun = false;
      for (const EntryPtr& entry : directory.entries) {
        if (entry->isFile()) filesBegun = true;
        if (!entry->isFile() && filesBegun) std::abort();
      }
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  if (auto listing = FileDirectory::fromJsonText(text)) {
    FileDirectory copy = *listing;
    checkSorts(*listing, false);
    checkSorts(copy, true);
  }
  if (auto answer = EmptyDirsAnswer::fromJsonText(text)) {
    for (FileDirectory& directory : answer->dirs) checkSorts(directory, size % 2 == 0);
  }
  return 0;
}
