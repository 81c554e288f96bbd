// key_up_tool KEY...: posts one key-up per key through keyboard injection on the X server of
// DISPLAY, as the release of held keys does. Each KEY is a key in its JSON form ("F1",
// {"Layout":"a"}, {"Raw":122}) or a named key's bare name (F1). Prints "posted CODE" for each
// key-up handed to the system (a code without an X key posts nothing there); injection's log
// lines go to standard error. Exit status 2 for bad usage or a key that does not read.
#include <iostream>
#include <string>
#include <vector>

#include "base/utf8.h"
#include "ipc/input_messages.h"
#include "ipc/json/reader.h"
#include "macos/kestrin.h"
#include "macos/x11/xkb_keyboard_layout_source.h"
#include "macos/x11/xtest_key_event_poster.h"

namespace {

// Tells each post before it reaches the X layer.
class PrintingPoster final : public kestrin::macos::KeyEventPoster {
 public:
  std::optional<double> double_click_interval() override { return inner_.double_click_interval(); }
  std::shared_ptr<kestrin::macos::KeyEventSource> create_event_source(kestrin::macos::EventSourceState state) override {
    return inner_.create_event_source(state);
  }
  void post(kestrin::macos::EventTapLocation location, const kestrin::macos::KeyboardEvent& event) override {
    std::cout << "posted " << event.key_code << std::endl;
    inner_.post(location, event);
  }

 private:
  kestrin::macos::x11::XTestKeyEventPoster inner_;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::cerr << "usage: key_up_tool KEY...   (KEY: F1, {\"Layout\":\"a\"} or {\"Raw\":122})\n";
    return 2;
  }
  std::vector<kestrin::KestrinKey> keys;
  for (int i = 1; i < argc; ++i) {
    std::string text = argv[i];
    // A bare name is the JSON text of that name.
    if (!text.empty() && text.front() != '"' && text.front() != '{') text = '"' + text + '"';
    if (!vqx::is_valid_utf8(text)) {
      std::cerr << "not UTF-8: " << text << "\n";
      return 2;
    }
    try {
      marovane::ipc::json::Reader reader(text);
      keys.push_back(marovane::ipc::json::Codec<kestrin::KestrinKey>::read(reader));
      reader.finish();
    } catch (const marovane::ipc::json::Error& error) {
      std::cerr << "not a key: " << text << ": " << error.what() << "\n";
      return 2;
    }
  }
  PrintingPoster poster;
  kestrin::macos::x11::XkbKeyboardLayoutSource layouts;
  kestrin::macos::Kestrin kestrin(poster, layouts);
  for (const auto& key : keys) kestrin.key_up(key);
  return 0;
}
