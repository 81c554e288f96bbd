#include "common/window_context/window_teardown.h"

#include <QChildEvent>
#include <QCoreApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <exception>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "generated_bridge/bridge_result.h"
#include "log/log.h"

namespace marovane::ui {

namespace {

auto logger() { return vqx::log::get("App::teardown"); }

// Set on a window's top-level widget once its teardown began.
constexpr const char* kGoingProperty = "marovaneWindowGoing";
constexpr int kPhaseCount = static_cast<int>(TeardownPhase::widgets) + 1;
// Faults beyond these are counted, not logged one by one.
constexpr int kLoggedBuilds = 5;

bool isInside(const QWidget* widget, const QWidget* window) {
  for (const QWidget* at = widget; at != nullptr; at = at->parentWidget()) {
    if (at == window) return true;
  }
  return false;
}

std::vector<QObject*> objectsUnder(const QObject* root) {
  std::vector<QObject*> objects{const_cast<QObject*>(root)};
  const QList<QObject*> children = root->findChildren<QObject*>();
  objects.insert(objects.end(), children.begin(), children.end());
  return objects;
}

void stopTimersUnder(const QObject* root) {
  for (QTimer* timer : root->findChildren<QTimer*>()) timer->stop();
}

void hideWindowsUnder(const QWidget* root) {
  for (QWidget* child : root->findChildren<QWidget*>()) {
    if (child->isWindow() && child->isVisible()) child->hide();
  }
}

}  // namespace

bool windowIsGoing(const QWidget* widget) {
  for (const QWidget* at = widget; at != nullptr; at = at->parentWidget()) {
    if (at->property(kGoingProperty).toBool()) return true;
  }
  return false;
}

// Watches the application's events while the window goes: a widget that joins the window's
// tree then is a fault of the code that made it.
class BuildWatch : public QObject {
 public:
  BuildWatch(QPointer<QWidget> window, int& built) : window_(std::move(window)), built_(built) {
    if (QCoreApplication::instance() != nullptr) QCoreApplication::instance()->installEventFilter(this);
  }
  ~BuildWatch() override {
    if (QCoreApplication::instance() != nullptr) QCoreApplication::instance()->removeEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::ChildAdded || !window_ || !watched->isWidgetType()) return false;
    const QObject* child = static_cast<QChildEvent*>(event)->child();
    if (child == nullptr || !child->isWidgetType()) return false;
    auto* parent = static_cast<QWidget*>(watched);
    if (!isInside(parent, window_)) return false;
    if (++built_ <= kLoggedBuilds) {
      logger()->error("a widget was made inside {} \"{}\" while its window goes down", parent->metaObject()->className(),
                      parent->objectName().toStdString());
    }
    return false;
  }

 private:
  QPointer<QWidget> window_;
  int& built_;
};

struct WindowTeardown::State {
  struct Entry {
    std::uint64_t id;
    TeardownPhase phase;
    Step step;
  };
  struct Source {
    QPointer<QObject> object;
    bool withChildren;
  };

  std::vector<Entry> entries;
  std::map<std::uint64_t, SourceList> lists;
  std::uint64_t nextId = 1;
  QPointer<QWidget> window;
  std::vector<Source> sources;
  bool going = false;
  int phasesRun = 0;
  std::size_t pendingEnds = 0;
  int built = 0;
  std::unique_ptr<BuildWatch> watch;

  // Takes the step out before it runs: it may add steps, or drop handles, as it goes.
  bool runEntry(std::uint64_t id) {
    auto it = std::find_if(entries.begin(), entries.end(), [id](const Entry& entry) { return entry.id == id; });
    if (it == entries.end()) return false;
    Step step = std::move(it->step);
    entries.erase(it);
    try {
      if (step) step();
    } catch (const std::exception& error) {
      logger()->error("a teardown step failed: {}", error.what());
    } catch (...) {
      logger()->error("a teardown step failed");
    }
    return true;
  }

  // In the order they were handed in; steps a step adds to the same phase run after it.
  void runPhase(TeardownPhase phase) {
    while (true) {
      auto it = std::find_if(entries.begin(), entries.end(), [phase](const Entry& entry) { return entry.phase == phase; });
      if (it == entries.end()) return;
      runEntry(it->id);
    }
  }

  std::vector<QObject*> liveSources() const {
    std::vector<QObject*> objects;
    for (const Source& source : sources) {
      if (!source.object) continue;
      if (source.withChildren) {
        const std::vector<QObject*> under = objectsUnder(source.object);
        objects.insert(objects.end(), under.begin(), under.end());
      } else {
        objects.push_back(source.object);
      }
    }
    for (const auto& [id, list] : lists) {
      for (QObject* listed : list()) {
        if (listed == nullptr) continue;
        const std::vector<QObject*> under = objectsUnder(listed);
        objects.insert(objects.end(), under.begin(), under.end());
      }
    }
    return objects;
  }
};

WindowTeardown::WindowTeardown() : state_(std::make_shared<State>()) {}

WindowTeardown::~WindowTeardown() = default;

bool WindowTeardown::going() const { return state_->going; }

void WindowTeardown::setWindow(QWidget* window) { state_->window = window; }

void WindowTeardown::addSource(QObject* source, bool withChildren) {
  if (source == nullptr) return;
  std::erase_if(state_->sources, [](const State::Source& entry) { return !entry.object; });
  state_->sources.push_back({QPointer<QObject>(source), withChildren});
}

TeardownHandle WindowTeardown::addSources(SourceList sources) {
  const std::uint64_t id = state_->nextId++;
  state_->lists.emplace(id, std::move(sources));
  return TeardownHandle(state_, id);
}

TeardownHandle WindowTeardown::add(TeardownPhase phase, Step step) {
  const std::uint64_t id = state_->nextId++;
  state_->entries.push_back({id, phase, std::move(step)});
  return TeardownHandle(state_, id);
}

void WindowTeardown::keepUntilDone(QCoro::Task<void> task) {
  ++state_->pendingEnds;
  [](QCoro::Task<void> ending, std::weak_ptr<State> weak) -> QCoro::Task<void> {
    co_await bridge::awaitOrLog(std::move(ending), "a closing step");
    if (auto state = weak.lock()) --state->pendingEnds;
  }(std::move(task), state_);
}

std::size_t WindowTeardown::pendingEnds() const { return state_->pendingEnds; }

void WindowTeardown::cutViews(const QWidget* view) const {
  if (view == nullptr) return;
  const std::vector<QObject*> views = objectsUnder(view);
  for (QObject* source : state_->liveSources()) {
    // A source inside the views is part of them: their wiring among themselves stays.
    if (std::find(views.begin(), views.end(), source) != views.end()) continue;
    for (QObject* target : views) QObject::disconnect(source, nullptr, target, nullptr);
  }
}

void WindowTeardown::runThrough(TeardownPhase last) {
  // Held: a step may end the window that holds this teardown.
  std::shared_ptr<State> state = state_;
  if (!state->going) {
    state->going = true;
    if (state->window) {
      state->window->setProperty(kGoingProperty, true);
      state->watch = std::make_unique<BuildWatch>(state->window, state->built);
    }
  }
  while (state->phasesRun <= static_cast<int>(last) && state->phasesRun < kPhaseCount) {
    const auto phase = static_cast<TeardownPhase>(state->phasesRun);
    // Counted first: a step that asks for the teardown again does not run the phase twice.
    ++state->phasesRun;
    state->runPhase(phase);
    QWidget* window = state->window;
    if (window == nullptr) continue;
    switch (phase) {
      case TeardownPhase::timers:
        stopTimersUnder(window);
        break;
      case TeardownPhase::overlays:
        hideWindowsUnder(window);
        break;
      case TeardownPhase::connections:
        cutViews(window);
        break;
      case TeardownPhase::sessions:
      case TeardownPhase::widgets:
        break;
    }
  }
}

bool WindowTeardown::hasRun(TeardownPhase phase) const { return state_->phasesRun > static_cast<int>(phase); }

int WindowTeardown::widgetsBuiltWhileGoing() const { return state_->built; }

TeardownHandle::TeardownHandle(TeardownHandle&& other) noexcept
    : state_(std::move(other.state_)), id_(std::exchange(other.id_, 0)) {}

TeardownHandle& TeardownHandle::operator=(TeardownHandle&& other) noexcept {
  if (this != &other) {
    drop();
    state_ = std::move(other.state_);
    id_ = std::exchange(other.id_, 0);
  }
  return *this;
}

TeardownHandle::~TeardownHandle() { drop(); }

void TeardownHandle::drop() {
  if (id_ == 0) return;
  if (auto state = state_.lock()) {
    std::erase_if(state->entries, [id = id_](const WindowTeardown::State::Entry& entry) { return entry.id == id; });
    state->lists.erase(id_);
  }
  id_ = 0;
}

void TeardownHandle::runNow() {
  const std::uint64_t id = std::exchange(id_, 0);
  if (id == 0) return;
  if (auto state = state_.lock()) state->runEntry(id);
}

struct PageTeardown::Impl {
  WindowTeardown& window;
  QPointer<QWidget> page;
  std::vector<std::pair<TeardownPhase, TeardownHandle>> steps;
  bool ran = false;

  void runSteps(TeardownPhase phase) {
    for (auto& [stepPhase, handle] : steps) {
      if (stepPhase == phase) handle.runNow();
    }
  }
};

PageTeardown::PageTeardown(WindowTeardown& window, QWidget& page)
    : impl_(std::make_unique<Impl>(Impl{window, QPointer<QWidget>(&page), {}, false})) {}

PageTeardown::~PageTeardown() = default;

void PageTeardown::add(TeardownPhase phase, WindowTeardown::Step step) {
  impl_->steps.emplace_back(phase, impl_->window.add(phase, std::move(step)));
}

void PageTeardown::run() {
  if (impl_->ran) return;
  impl_->ran = true;
  // What the window's own phases did for the whole window is not done again for the page.
  const auto pageStill = [this](TeardownPhase phase) { return impl_->page && !impl_->window.hasRun(phase); };
  if (pageStill(TeardownPhase::timers)) stopTimersUnder(impl_->page);
  impl_->runSteps(TeardownPhase::timers);
  impl_->runSteps(TeardownPhase::overlays);
  if (pageStill(TeardownPhase::overlays)) hideWindowsUnder(impl_->page);
  impl_->runSteps(TeardownPhase::connections);
  if (pageStill(TeardownPhase::connections)) impl_->window.cutViews(impl_->page);
  impl_->runSteps(TeardownPhase::sessions);
  impl_->runSteps(TeardownPhase::widgets);
}

}  // namespace marovane::ui
