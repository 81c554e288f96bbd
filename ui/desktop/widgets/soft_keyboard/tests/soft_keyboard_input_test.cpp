// The soft keyboard's hidden field against the stand-in journal: what each change of its text
// sends, the filler put back after paired marks, and the closed gate.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>

#include "desktop/widgets/soft_keyboard/soft_keyboard_input.h"
#include "models/input_model/input_model.h"
#include "models/session_model/ffi.h"
#include "models/session_model/session_registry.h"
#include "session_test_support.h"

namespace marovane::ui::testing {
namespace {

using namespace Qt::Literals::StringLiterals;
using Lines = std::vector<std::string>;

class SoftKeyboardInputTest : public SessionTest {
 protected:
  void SetUp() override {
    SessionTest::SetUp();
    initGlobalFFI(*context);
  }
  // What the core got since the last call: "key NAME" or "text TEXT".
  Lines sent() {
    deliverReplies();
    Lines lines;
    for (const auto& call : journal()) {
      if (call["op"] == "session_input_key") lines.push_back("key " + call["args"]["name"].get<std::string>());
      if (call["op"] == "session_input_string") lines.push_back("text " + call["args"]["value"].get<std::string>());
    }
    Lines fresh(lines.begin() + std::ptrdiff_t(seen_), lines.end());
    seen_ = lines.size();
    return fresh;
  }
  std::size_t seen_ = 0;
};

TEST_F(SoftKeyboardInputTest, EachChangeOfTheFieldSendsWhatWasTyped) {
  const QString filler = SoftKeyboardInput::initText();
  ASSERT_EQ(filler.size(), 1024);
  struct Case {
    const char* name;
    QString text;
    Lines lines;
    bool fillerBack;
  };
  const Case cases[] = {
      {"one letter is a key", filler + u"a"_s, {"key a"}, false},
      {"two letters at once are text", filler + u"ab"_s, {"text ab"}, false},
      {"three letters are text", filler + u"abc"_s, {"text abc"}, false},
      {"a space and a line break are their keys", filler + u" "_s, {"key VK_SPACE"}, false},
      {"three letters deleted are one backspace", filler.left(1021), {"key VK_BACK"}, false},
      {"paired marks are text and bring the filler back", filler + u"()"_s, {"text ()"}, true},
      {"a mark and a letter are text", filler + u"(a"_s, {"text (a"}, false},
      {"an emoji is text", filler + QString::fromUtf8("\xF0\x9F\x98\x80"), {"text \xF0\x9F\x98\x80"}, false},
      {"the filler replaced by one letter is that key", u"x"_s, {"key x"}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SoftKeyboardInput input(*context);
    input.handleSoftKeyboardInput(c.text);
    EXPECT_EQ(sent(), c.lines);
    if (!c.fillerBack) {
      EXPECT_EQ(input.value(), c.text);
      continue;
    }
    // The filler is back at once; the field shows again 30 ms later and takes the focus 30 ms
    // after that.
    EXPECT_EQ(input.value(), filler);
    EXPECT_EQ(input.field()->text(), filler);
    EXPECT_FALSE(input.showEdit());
    clock.advance(std::chrono::milliseconds(29));
    EXPECT_FALSE(input.showEdit());
    clock.advance(std::chrono::milliseconds(1));
    EXPECT_TRUE(input.showEdit());
    clock.advance(std::chrono::milliseconds(30));
    EXPECT_TRUE(sent().empty()) << "putting the filler back sends nothing";
  }
}

// Re-opening puts a fresh filler in, shows the field again 30 ms later and gives it the focus 30
// ms after that, which brings the keyboard up. This platform has no soft keyboard to enable: the
// request answers false, and the field is opened all the same.
TEST_F(SoftKeyboardInputTest, ReopeningShowsTheFieldAfter30MsAndFocusesItAfterAnother30) {
  QWidget window;
  auto* input = new SoftKeyboardInput(*context, &window);
  auto* elsewhere = new QLineEdit(&window);
  window.show();
  QApplication::setActiveWindow(&window);
  elsewhere->setFocus();
  globalFFI(*context)->inputModel().softKeyboardEnabled = false;
  input->field()->setText(u"typed"_s);

  input->openKeyboardUnlocked();
  EXPECT_TRUE(globalFFI(*context)->inputModel().softKeyboardEnabled);
  EXPECT_EQ(input->field()->text(), SoftKeyboardInput::initText());
  EXPECT_FALSE(input->field()->isVisible());
  clock.advance(std::chrono::milliseconds(30));
  EXPECT_TRUE(input->field()->isVisible());
  EXPECT_FALSE(input->field()->hasFocus()) << "focused with the first step";
  clock.advance(std::chrono::milliseconds(29));
  EXPECT_FALSE(input->field()->hasFocus());
  clock.advance(std::chrono::milliseconds(1));
  EXPECT_TRUE(input->field()->hasFocus());
  EXPECT_TRUE(sent().empty());
}

TEST_F(SoftKeyboardInputTest, AClosedGateSendsNothingAndKeepsThePreviousText) {
  SoftKeyboardInput input(*context);
  globalFFI(*context)->inputModel().softKeyboardEnabled = false;
  input.handleSoftKeyboardInput(SoftKeyboardInput::initText() + u"a"_s);
  input.inputChar(u"b"_s);
  EXPECT_TRUE(sent().empty());
  EXPECT_EQ(input.value(), SoftKeyboardInput::initText());
  // Opening the keyboard opens the gate again.
  input.openKeyboardUnlocked();
  input.handleSoftKeyboardInput(SoftKeyboardInput::initText() + u"c"_s);
  EXPECT_EQ(sent(), Lines{"key c"});
}

}  // namespace
}  // namespace marovane::ui::testing
