// Sorting a pane's listing of 100,000 entries by each key (BM_ChangeSortStyle/K, K the SortBy
// index) beside a plain std::sort of the same entries by that key (BM_StdSortByKey/K). Goal: the
// pane's sort within 2 times the plain one for every key.
#include <algorithm>
#include <random>
#include <vector>

#include <benchmark/benchmark.h>

#include "models/file_model/file_directory.h"

namespace {

using marovane::ui::Entry;
using marovane::ui::EntryPtr;
using marovane::ui::SortBy;

constexpr int kEntries = 100'000;

std::vector<EntryPtr> listing() {
  static const char* suffixes[] = {"txt", "PNG", "tar.gz", "md", "cpp", "", "Jpeg", "zip"};
  std::mt19937 random(42);
  std::vector<EntryPtr> entries;
  entries.reserve(kEntries);
  for (int i = 0; i < kEntries; ++i) {
    auto entry = std::make_shared<Entry>();
    entry->entryType = i % 10 == 0 ? 0 : 4;
    const char* suffix = suffixes[random() % std::size(suffixes)];
    entry->name = QStringLiteral("%1 Item_%2%3%4")
                      .arg(QChar(u'a' + int(random() % 26)))
                      .arg(random() % 1'000'000)
                      .arg(*suffix != 0 ? QStringLiteral(".") : QString())
                      .arg(QLatin1String(suffix));
    entry->size = std::int64_t(random() % (1LL << 32));
    entry->modifiedTime = 1'600'000'000 + std::int64_t(random() % 100'000'000);
    entries.push_back(std::move(entry));
  }
  return entries;
}

QStringView suffixView(const QString& name) {
  const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
  return dot < 0 ? QStringView(name) : QStringView(name).mid(dot + 1);
}

void BM_ChangeSortStyle(benchmark::State& state) {
  const std::vector<EntryPtr> entries = listing();
  const auto key = static_cast<SortBy>(state.range(0));
  for (auto _ : state) {
    std::vector<EntryPtr> sorted = marovane::ui::sortEntries(entries, key, true);
    benchmark::DoNotOptimize(sorted.data());
  }
}

void BM_StdSortByKey(benchmark::State& state) {
  const std::vector<EntryPtr> entries = listing();
  const auto key = static_cast<SortBy>(state.range(0));
  for (auto _ : state) {
    std::vector<EntryPtr> sorted = entries;
    switch (key) {
      case SortBy::name:
        std::sort(sorted.begin(), sorted.end(), [](const EntryPtr& a, const EntryPtr& b) {
          return a->name.compare(b->name, Qt::CaseInsensitive) < 0;
        });
        break;
      case SortBy::type:
        std::sort(sorted.begin(), sorted.end(), [](const EntryPtr& a, const EntryPtr& b) {
          return suffixView(a->name).compare(suffixView(b->name), Qt::CaseInsensitive) < 0;
        });
        break;
      case SortBy::modified:
        std::sort(sorted.begin(), sorted.end(),
                  [](const EntryPtr& a, const EntryPtr& b) { return a->modifiedTime > b->modifiedTime; });
        break;
      case SortBy::size:
        std::sort(sorted.begin(), sorted.end(), [](const EntryPtr& a, const EntryPtr& b) { return a->size > b->size; });
        break;
    }
    benchmark::DoNotOptimize(sorted.data());
  }
}

BENCHMARK(BM_ChangeSortStyle)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StdSortByKey)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
