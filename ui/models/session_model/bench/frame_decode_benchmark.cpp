// A frame's way into the session's image beside a plain copy of the same bytes: the image model
// makes the frame's only copy, so its cost should stay within 1.2 times a memcpy of the frame
// (BM_DecodeFrame / BM_RawCopy at each size).
#include <cstdint>
#include <cstring>
#include <vector>

#include <benchmark/benchmark.h>

#include "models/session_model/decode_image.h"

namespace {

struct Size {
  int width;
  int height;
};
constexpr Size kSizes[] = {{1280, 720}, {1920, 1080}, {3840, 2160}};

std::vector<std::uint8_t> frame(const Size& size) {
  return std::vector<std::uint8_t>(std::size_t(size.width) * size.height * 4, 0x5A);
}

void finish(benchmark::State& state, std::size_t bytes) {
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}

void BM_RawCopy(benchmark::State& state) {
  const Size size = kSizes[state.range(0)];
  const std::vector<std::uint8_t> bytes = frame(size);
  std::vector<std::uint8_t> target(bytes.size());
  for (auto _ : state) {
    std::memcpy(target.data(), bytes.data(), bytes.size());
    benchmark::DoNotOptimize(target.data());
    benchmark::ClobberMemory();
  }
  finish(state, bytes.size());
}

void BM_DecodeFrame(benchmark::State& state) {
  const Size size = kSizes[state.range(0)];
  const std::vector<std::uint8_t> bytes = frame(size);
  for (auto _ : state) {
    auto image = marovane::ui::decodeImageFromPixels(bytes, size.width, size.height);
    benchmark::DoNotOptimize(image);
  }
  finish(state, bytes.size());
}

BENCHMARK(BM_RawCopy)->DenseRange(0, 2);
BENCHMARK(BM_DecodeFrame)->DenseRange(0, 2);

}  // namespace

BENCHMARK_MAIN();
