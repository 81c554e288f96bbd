// Throughput of the frame codec, the record encryption and the two together on the send path,
// beside what a plain memcpy and a bare libsodium secret box of the same size cost, so that
// overhead shows up as a ratio.
#include <cstdint>
#include <cstring>
#include <vector>

#include <benchmark/benchmark.h>
#include <sodium.h>

#include "bytes_codec/bytes_codec.h"
#include "stream/encryption.h"
#include "bytes_codec/sealed_frame.h"

namespace {

using vqx::ByteBuffer;
using vqx::bytes_codec::BytesCodec;
using vqx::stream::EncryptionState;
using vqx::stream::KeyMode;
using vqx::stream::SecretKey;

std::vector<std::uint8_t> payload(benchmark::State& state) {
  return std::vector<std::uint8_t>(static_cast<std::size_t>(state.range(0)), 0x5A);
}

SecretKey key() {
  std::array<std::uint8_t, SecretKey::kSize> bytes{};
  bytes.fill(0x11);
  return SecretKey(bytes);
}

// The raw baselines must run libsodium's fast code too, which it picks when initialised.
const bool sodium_ready = sodium_init() >= 0;

void finish(benchmark::State& state) {
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}

void BM_RawMemcpy(benchmark::State& state) {
  const auto source = payload(state);
  std::vector<std::uint8_t> target(source.size());
  for (auto _ : state) {
    std::memcpy(target.data(), source.data(), source.size());
    benchmark::DoNotOptimize(target.data());
    benchmark::ClobberMemory();
  }
  finish(state);
}

void BM_FrameEncode(benchmark::State& state) {
  const auto source = payload(state);
  BytesCodec codec;
  ByteBuffer out(source.size() + 4);
  for (auto _ : state) {
    out.clear();
    benchmark::DoNotOptimize(codec.encode(source, out).ok());
    benchmark::ClobberMemory();
  }
  finish(state);
}

// What the reader does per frame: the received bytes land in its buffer, then decode splits
// the frame off.
void BM_FrameReceiveAndDecode(benchmark::State& state) {
  BytesCodec codec;
  ByteBuffer wire;
  (void)codec.encode(payload(state), wire);
  ByteBuffer receive(wire.size() * 2);
  for (auto _ : state) {
    receive.append(wire.bytes());
    auto frame = codec.decode(receive);
    benchmark::DoNotOptimize(frame.ok());
  }
  finish(state);
}

void BM_RawSecretbox(benchmark::State& state) {
  if (!sodium_ready) state.SkipWithError("libsodium unavailable");
  const auto source = payload(state);
  std::vector<std::uint8_t> sealed(source.size() + crypto_secretbox_MACBYTES);
  const SecretKey k = key();
  std::array<std::uint8_t, crypto_secretbox_NONCEBYTES> nonce{};
  for (auto _ : state) {
    ++nonce[0];
    crypto_secretbox_easy(sealed.data(), source.data(), source.size(), nonce.data(), k.view().data());
    benchmark::DoNotOptimize(sealed.data());
  }
  finish(state);
}

void BM_RecordSeal(benchmark::State& state) {
  const auto source = payload(state);
  EncryptionState sender(key(), KeyMode::Shared);
  for (auto _ : state) {
    auto record = sender.encrypt_record(source);
    benchmark::DoNotOptimize(record.data());
  }
  finish(state);
}

// What a keyed framed stream does per send before the socket write: seal the payload and frame
// it into the send buffer.
void BM_SealedFrameSend(benchmark::State& state) {
  const auto source = payload(state);
  BytesCodec codec;
  EncryptionState sender(key(), KeyMode::Shared);
  ByteBuffer send(source.size() + vqx::stream::kRecordOverhead + 4);
  for (auto _ : state) {
    send.clear();
    vqx::bytes_codec::append_sealed_frame(codec, sender, source, send);
    benchmark::DoNotOptimize(send.data());
    benchmark::ClobberMemory();
  }
  finish(state);
}

void BM_RawSecretboxSealThenOpen(benchmark::State& state) {
  if (!sodium_ready) state.SkipWithError("libsodium unavailable");
  const auto source = payload(state);
  std::vector<std::uint8_t> sealed(source.size() + crypto_secretbox_MACBYTES);
  std::vector<std::uint8_t> opened(source.size());
  const SecretKey k = key();
  std::array<std::uint8_t, crypto_secretbox_NONCEBYTES> nonce{};
  for (auto _ : state) {
    ++nonce[0];
    crypto_secretbox_easy(sealed.data(), source.data(), source.size(), nonce.data(), k.view().data());
    benchmark::DoNotOptimize(
        crypto_secretbox_open_easy(opened.data(), sealed.data(), sealed.size(), nonce.data(), k.view().data()));
  }
  finish(state);
}

void BM_RecordSealThenOpen(benchmark::State& state) {
  const auto source = payload(state);
  EncryptionState sender(key(), KeyMode::Shared);
  EncryptionState receiver(key(), KeyMode::Shared);
  for (auto _ : state) {
    auto record = sender.encrypt_record(source);
    benchmark::DoNotOptimize(receiver.decrypt_record(record).ok());
  }
  finish(state);
}

constexpr std::int64_t kKiB = 1024;
constexpr std::int64_t kMiB = 1024 * 1024;

BENCHMARK(BM_RawMemcpy)->Arg(kKiB)->Arg(kMiB);
BENCHMARK(BM_FrameEncode)->Arg(kKiB)->Arg(kMiB);
BENCHMARK(BM_FrameReceiveAndDecode)->Arg(kKiB)->Arg(kMiB);
BENCHMARK(BM_RawSecretbox)->Arg(kKiB)->Arg(kMiB);
BENCHMARK(BM_RecordSeal)->Arg(kKiB)->Arg(kMiB);
BENCHMARK(BM_SealedFrameSend)->Arg(kKiB)->Arg(kMiB);
BENCHMARK(BM_RawSecretboxSealThenOpen)->Arg(kKiB)->Arg(kMiB);
BENCHMARK(BM_RecordSealThenOpen)->Arg(kKiB)->Arg(kMiB);

}  // namespace

BENCHMARK_MAIN();
