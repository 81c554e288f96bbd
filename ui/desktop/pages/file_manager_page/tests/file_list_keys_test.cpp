// The keys of a pane's list and its type-ahead buffer: pure tables, on a manual clock.

#include <gtest/gtest.h>

#include <QKeyEvent>

#include "desktop/pages/file_manager_page/file_list_keys.h"
#include "desktop/widgets/list_search_action_listener/list_search_action_listener.h"
#include "shell_test_support.h"

namespace marovane::ui::testing {
namespace {

using namespace Qt::Literals::StringLiterals;

std::vector<EntryPtr> rows(int count) {
  std::vector<EntryPtr> made;
  for (int i = 0; i < count; ++i) {
    auto entry = std::make_shared<Entry>();
    entry->name = QString::number(i);
    made.push_back(entry);
  }
  return made;
}

std::vector<int> indicesOf(const std::vector<EntryPtr>& result, const std::vector<EntryPtr>& all) {
  std::vector<int> indices;
  for (const EntryPtr& e : result) indices.push_back(int(std::find(all.begin(), all.end(), e) - all.begin()));
  return indices;
}

TEST(NavigateSelectionTest, MovesClampsAndExtendsFromTheAnchor) {
  const auto all = rows(6);
  struct Case {
    std::vector<int> selected;
    int delta;
    bool extend;
    std::vector<int> result;
  };
  const Case cases[] = {
      {{}, 1, false, {0}},          // Down with nothing selected: the first
      {{}, -1, false, {5}},         // Up: the last
      {{5}, 1, false, {5}},         // no wrap at the end
      {{2}, -6, false, {0}},        // Home
      {{2}, 6, false, {5}},         // End
      {{}, 1, true, {0}},           // Shift+Down from nothing is Down
      {{3}, 1, true, {3, 4}},       // Shift+Down
      {{3, 4}, 1, true, {3, 4, 5}}, // and again: the anchor stays first
      {{3, 4, 5}, -1, true, {3, 4}},
      {{3}, -2, true, {3, 2, 1}},   // upwards the range runs from the anchor down
  };
  for (const Case& c : cases) {
    std::vector<EntryPtr> selected;
    for (int i : c.selected) selected.push_back(all[std::size_t(i)]);
    EXPECT_EQ(indicesOf(navigateSelection(all, selected, c.delta, c.extend), all), c.result);
  }
  EXPECT_TRUE(navigateSelection({}, {}, 1, false).empty());
  // A selected entry that is not shown counts as nothing selected.
  EXPECT_EQ(indicesOf(navigateSelection(all, {std::make_shared<Entry>()}, 1, true), all), std::vector<int>{0});
}

TEST(PageDeltaTest, FirstToTheEdgeOfTheViewThenAPageAtATime) {
  const auto all = rows(40);
  // 10 rows fully visible at offset 0 (rows 0 to 9).
  EXPECT_EQ(pageDelta(true, all, {}, 0, 300), 10);          // nothing selected: to row 9 from -1
  EXPECT_EQ(pageDelta(true, all, {all[9]}, 0, 300), 9);     // from the last visible: a page
  EXPECT_EQ(pageDelta(false, all, {}, 0, 300), -40);        // from after the end up to row 0
  EXPECT_EQ(pageDelta(false, all, {all[0]}, 0, 300), -9);
  EXPECT_EQ(pageDelta(true, all, {all[3]}, 45, 300), 7);    // rows 2 to 10 fully visible
  EXPECT_EQ(pageDelta(true, rows(3), {}, 0, 300), 10);      // a short list: clamped later to its last
}

TEST(FileListKeyTest, EachBindingWantsExactlyItsModifiers) {
  using Kind = FileListKey::Kind;
  struct Case {
    int key;
    Qt::KeyboardModifiers mods;
    std::optional<Kind> kind;
    int delta;
    bool extend;
  };
  const Case cases[] = {
      {Qt::Key_Up, Qt::NoModifier, Kind::move, -1, false},
      {Qt::Key_Down, Qt::ShiftModifier, Kind::move, 1, true},
      {Qt::Key_PageDown, Qt::NoModifier, Kind::pageDown, 0, false},
      {Qt::Key_PageUp, Qt::ShiftModifier, Kind::pageUp, 0, true},
      {Qt::Key_Home, Qt::NoModifier, Kind::home, 0, false},
      {Qt::Key_End, Qt::ShiftModifier, Kind::end, 0, true},
      {Qt::Key_Left, Qt::NoModifier, Kind::consume, 0, false},
      {Qt::Key_Right, Qt::NoModifier, Kind::consume, 0, false},
      {Qt::Key_Return, Qt::NoModifier, Kind::open, 0, false},
      {Qt::Key_Enter, Qt::KeypadModifier, Kind::open, 0, false},
      {Qt::Key_Down, Qt::ControlModifier, std::nullopt, 0, false},
      {Qt::Key_Up, Qt::AltModifier | Qt::ShiftModifier, std::nullopt, 0, false},
      {Qt::Key_Left, Qt::ShiftModifier, std::nullopt, 0, false},
      {Qt::Key_A, Qt::NoModifier, std::nullopt, 0, false},
  };
  for (const Case& c : cases) {
    const QKeyEvent event(QEvent::KeyPress, c.key, c.mods);
    const auto key = fileListKey(event);
    ASSERT_EQ(key.has_value(), c.kind.has_value()) << c.key;
    if (!key) continue;
    EXPECT_EQ(key->kind, *c.kind);
    EXPECT_EQ(key->delta, c.delta);
    EXPECT_EQ(key->extend, c.extend);
  }
}

TEST(TimeoutStringBufferTest, APauseStartsANewWordAndTheSameLetterAsksForTheNext) {
  ManualClock clock;
  TimeoutStringBuffer buffer(clock.clock());
  EXPECT_EQ(buffer.input(u"a"_s), ListSearchAction::search);
  clock.advance(std::chrono::milliseconds(2000));
  EXPECT_EQ(buffer.input(u"B"_s), ListSearchAction::search);
  EXPECT_EQ(buffer.text(), u"b"_s);
  clock.advance(std::chrono::milliseconds(1500));  // not more than 1.5 s: the same word
  EXPECT_EQ(buffer.input(u"o"_s), ListSearchAction::search);
  EXPECT_EQ(buffer.text(), u"bo"_s);
  clock.advance(std::chrono::milliseconds(1501));
  EXPECT_EQ(buffer.input(u"d"_s), ListSearchAction::search);
  EXPECT_EQ(buffer.input(u"D"_s), ListSearchAction::next);
  EXPECT_EQ(buffer.text(), u"d"_s);
}

}  // namespace
}  // namespace marovane::ui::testing
