// The sound input device chooser: the default device stands first and is stored as "", and the
// voice-call device is kept apart from the option of the settings.

#include <gtest/gtest.h>

#include "common/audio_input/audio_input.h"
#include "generated_bridge/marovane_impl.h"
#include "shell_test_support.h"

namespace marovane::ui::testing {
namespace {

template <typename T>
T run(QCoro::Task<T> task) {
  std::optional<T> out;
  [](QCoro::Task<T> t, std::optional<T>& o) -> QCoro::Task<void> { o = co_await std::move(t); }(std::move(task), out);
  EXPECT_TRUE(pumpUntil([&] { return out.has_value(); }));
  return out.value_or(T{});
}

void run(QCoro::Task<void> task) {
  bool done = false;
  [](QCoro::Task<void> t, bool& d) -> QCoro::Task<void> {
    co_await std::move(t);
    d = true;
  }(std::move(task), done);
  EXPECT_TRUE(pumpUntil([&] { return done; }));
}

class AudioInputTest : public StandinTest {};

TEST_F(AudioInputTest, LoopbackDefaultStandsFirstAndIsStoredEmpty) {
  AudioInput input(bridge, [](const QString& t) { return t; }, false, true);
  queueAnswer("main_get_sound_inputs", nlohmann::ordered_json::array({"Mic"}));
  queueAnswer("main_audio_support_loopback", true);
  queueAnswer("main_audio_support_loopback", true);
  const auto info = run(input.getDevicesInfo());
  EXPECT_EQ(info.devices, (QStringList{QStringLiteral("System Sound"), QStringLiteral("Mic")}));
  EXPECT_EQ(info.current, QStringLiteral("System Sound"));

  queueAnswer("main_audio_support_loopback", true);
  run(input.setDevice(QStringLiteral("System Sound")));
  const auto calls = journal();
  bool stored = false;
  for (const auto& call : calls)
    if (call["op"] == "set_voice_call_input_device") stored = call["args"]["device"] == "";
  EXPECT_TRUE(stored);
}

TEST_F(AudioInputTest, WithoutLoopbackNothingStoredMatchesNoDeviceAndTheSettingIsApart) {
  AudioInput voice(bridge, [](const QString& t) { return t; }, false, true);
  AudioInput settings(bridge, [](const QString& t) { return t; }, false, false);
  queueAnswer("main_get_sound_inputs", nlohmann::ordered_json::array({"Mic"}));
  const auto info = run(voice.getDevicesInfo());
  EXPECT_EQ(info.devices, QStringList{QStringLiteral("Mic")});
  EXPECT_EQ(info.current, QString());
  run(settings.setDevice(QStringLiteral("Mic")));
  EXPECT_EQ(run(settings.getAudioInput()), QStringLiteral("Mic"));
  EXPECT_EQ(run(voice.getAudioInput()), QString());
}

}  // namespace
}  // namespace marovane::ui::testing
