// A 20,000-entry listing shown in a pane's list (the model's update and one paint of the rows,
// BM_PaneShowListing) beside a QListView over a QStringListModel of the same names
// (BM_RawListView). Goal: the pane within 2 times the plain list.
#include <QApplication>
#include <QImage>
#include <QListView>
#include <QPainter>
#include <QStringListModel>

#include <benchmark/benchmark.h>

#include "desktop/pages/file_manager_page/file_list_model.h"
#include "desktop/pages/file_manager_page/file_pane_state.h"
#include "desktop/pages/file_manager_page/file_row_delegate.h"
#include "models/file_model/file_controller.h"

namespace {

using namespace marovane::ui;

constexpr int kEntries = 20'000;
const QSize kView(900, 700);

FileDirectory listing() {
  FileDirectory directory;
  directory.path = QStringLiteral("/home/bench");
  for (int i = 0; i < kEntries; ++i) {
    auto entry = std::make_shared<Entry>();
    entry->entryType = i % 10 == 0 ? 0 : 4;
    entry->name = QStringLiteral("entry %1.dat").arg(i, 5, 10, QLatin1Char('0'));
    entry->path = directory.path + QLatin1Char('/') + entry->name;
    entry->size = i * 1024;
    entry->modifiedTime = 1'700'000'000 + i;
    directory.entries.push_back(std::move(entry));
  }
  return directory;
}

// The list lays its rows out again for the new model, then paints the visible ones.
void paint(QListView& view, QImage& canvas) {
  view.doItemsLayout();
  QPainter painter(&canvas);
  view.viewport()->render(&painter);
}

void BM_PaneShowListing(benchmark::State& state) {
  FileController::Env env;
  env.clock = UiClock::system();
  env.sessionId = [] { return marovane::bridge::SessionId(); };
  env.otherSide = [] { return DirectoryData{}; };
  FileController controller(env);
  FilePaneState paneState;
  paneState.widths().follow(1800);
  FilePaneListModel model(controller, paneState);
  QListView view;
  view.setUniformItemSizes(true);
  view.setModel(&model);
  FileRowDelegate delegate(model, controller.selectedItems(), paneState.widths(), [] { return QColor(0, 0x71, 0xff); });
  view.setItemDelegate(&delegate);
  view.resize(kView);
  view.show();
  QImage canvas(kView, QImage::Format_ARGB32_Premultiplied);
  const FileDirectory shown = listing();
  for (auto _ : state) {
    state.PauseTiming();
    FileDirectory arrived = shown;  // a new listing comes as its own object
    state.ResumeTiming();
    controller.setDirectory(std::move(arrived));
    paint(view, canvas);
    benchmark::DoNotOptimize(canvas.constBits());
  }
}

void BM_RawListView(benchmark::State& state) {
  QStringList names;
  for (const EntryPtr& entry : listing().entries) names.append(entry->name);
  QStringListModel model;
  QListView view;
  view.setUniformItemSizes(true);
  view.setModel(&model);
  view.resize(kView);
  view.show();
  QImage canvas(kView, QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) {
    model.setStringList(names);
    paint(view, canvas);
    benchmark::DoNotOptimize(canvas.constBits());
  }
}

BENCHMARK(BM_PaneShowListing)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawListView)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
