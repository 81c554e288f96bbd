// A shell's output on its way to the screen beside the emulator library alone: 16 MiB of
// coloured shell output as 4 KiB "data" events through the terminal model (Base64, UTF-8, the
// scanner in front of the library, our history) should take at most 1.5 times writing the same
// bytes straight into the library (BM_ModelOutput / BM_RawVterm).
#include <QCoreApplication>
#include <QString>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <vterm.h>

#include "base/base64.h"
#include "common/window_context/window_context.h"
#include "models/session_model/ffi.h"
#include "models/terminal_model/terminal_model.h"

namespace {

using namespace marovane::ui;

constexpr std::size_t kTotal = 16 * 1024 * 1024;
constexpr std::size_t kChunk = 4096;

// Lines as `ls --color` and a compiler print them: colours, UTF-8 names, long and short lines.
std::string shellOutput() {
  std::string text;
  text.reserve(kTotal + 256);
  for (int line = 0; text.size() < kTotal; ++line) {
    text += "-rw-r--r-- 1 user staff ";
    text += std::to_string(1000 + line * 37 % 90000);
    text += " Dec 18 08:";
    text += std::to_string(10 + line % 50);
    text += " \x1b[01;34mdirectory_";
    text += std::to_string(line);
    text += "\x1b[0m r\xC3\xA9sum\xC3\xA9-";
    text += std::to_string(line % 97);
    text += ".txt";
    if (line % 7 == 0) text += "  warning: unused variable 'x' [-Wunused-variable] in a longer line that wraps";
    text += "\r\n";
  }
  text.resize(kTotal);
  return text;
}

std::vector<std::string> chunks(const std::string& text) {
  std::vector<std::string> parts;
  for (std::size_t at = 0; at < text.size(); at += kChunk) parts.push_back(text.substr(at, kChunk));
  return parts;
}

const std::string& output() {
  static const std::string text = shellOutput();
  return text;
}

void BM_RawVterm(benchmark::State& state) {
  const std::vector<std::string> parts = chunks(output());
  for (auto _ : state) {
    VTerm* vt = vterm_new(24, 80);
    vterm_set_utf8(vt, 1);
    VTermScreen* screen = vterm_obtain_screen(vt);
    vterm_screen_enable_altscreen(screen, 1);
    vterm_screen_reset(screen, 1);
    for (const std::string& part : parts) vterm_input_write(vt, part.data(), part.size());
    vterm_screen_flush_damage(screen);
    vterm_free(vt);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kTotal));
}

void BM_ModelOutput(benchmark::State& state) {
  WindowContext context;
  std::shared_ptr<FFI> ffi = FFI::create(context);
  std::vector<SessionEvent> events;
  for (const std::string& part : chunks(output())) {
    const std::span bytes(reinterpret_cast<const std::uint8_t*>(part.data()), part.size());
    events.push_back(SessionEvent{{"name", "terminal_response"},
                                  {"type", "data"},
                                  {"terminal_id", 1},
                                  {"data", vqx::encode_base64(bytes)}});
  }
  for (auto _ : state) {
    auto model = std::make_shared<TerminalModel>(ffi, 1);
    // The view is laid out: output goes straight to the emulator.
    model->afterNextFrame = [](std::function<void()> step) { step(); };
    model->terminal().resize(80, 24, 8, 16);
    for (const SessionEvent& event : events) model->handleTerminalResponse(event);
    model->dispose();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kTotal));
}

BENCHMARK(BM_RawVterm)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ModelOutput)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
