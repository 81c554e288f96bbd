// Random values written and read back: what the encoder writes, both decoding routes must read
// back to the same value.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>

#include "ipc/data_codec.h"
#include "ipc/json/utf8.h"
#include "ipc/tests/test_support.h"

namespace marovane::ipc {
namespace {

using json::append_utf8;
using vqx::config::Config;
using vqx::config::Config2;
using vqx::config::TomlDateTime;
using vqx::config::TomlValue;

class Random {
 public:
  explicit Random(std::uint64_t seed) : engine_(seed) {}

  std::uint64_t below(std::uint64_t n) { return std::uniform_int_distribution<std::uint64_t>(0, n - 1)(engine_); }
  bool chance(int percent) { return below(100) < static_cast<std::uint64_t>(percent); }
  bool flag() { return chance(50); }

  template <class I>
  I integer() {
    // Often a boundary value, else any value of the width.
    switch (below(6)) {
      case 0: return std::numeric_limits<I>::min();
      case 1: return std::numeric_limits<I>::max();
      case 2: return I{0};
      default: return std::uniform_int_distribution<I>(std::numeric_limits<I>::min(), std::numeric_limits<I>::max())(engine_);
    }
  }

  // Any finite double, bit patterns included (subnormals, huge and tiny exponents).
  double finite_double() {
    if (chance(30)) return static_cast<double>(integer<std::int32_t>()) / 8;
    double value;
    do {
      value = std::bit_cast<double>(integer<std::uint64_t>());
    } while (!std::isfinite(value));
    return value;
  }

  // UTF-8 text mixing the characters a writer must escape with multi-byte ones.
  std::string text(std::size_t max_length = 12) {
    static const char32_t kPool[] = {U'a', U'Z', U'0', U' ', U'"', U'\\', U'/', U'\n', U'\t', U'\b', U'\f',
                                     U'\r', U'\x01', U'\x1f', U'\x7f', U'\x00', U'\u00e9', U'\u4e16',
                                     U'\U0001F600', U'\u2028', U'{', U':'};
    std::string out;
    const std::size_t length = below(max_length + 1);
    for (std::size_t i = 0; i < length; ++i) append_utf8(out, kPool[below(std::size(kPool))]);
    return out;
  }

  std::vector<std::uint8_t> bytes(std::size_t max_length = 70) {
    std::vector<std::uint8_t> out(below(max_length + 1));
    for (auto& b : out) b = static_cast<std::uint8_t>(below(256));
    return out;
  }

  template <class V, class Make>
  std::map<std::string, V> map(Make&& make) {
    std::map<std::string, V> out;
    for (std::size_t n = below(4); n > 0; --n) out[text(6)] = make();
    return out;
  }

 private:
  std::mt19937_64 engine_;
};

TomlValue random_toml(Random& r, int depth) {
  static const char* kDateTimes[] = {"1979-05-27T07:32:00Z", "1979-05-27T00:32:00.999999-07:00",
                                     "1979-05-27 07:32:00", "1979-05-27", "07:32:00.5"};
  switch (r.below(depth > 0 ? 7 : 5)) {
    case 0: return TomlValue(r.text());
    case 1: return TomlValue(r.integer<std::int64_t>());
    case 2: return TomlValue(r.finite_double());
    case 3: return TomlValue(r.flag());
    case 4: return TomlValue(TomlDateTime{kDateTimes[r.below(std::size(kDateTimes))]});
    case 5: {
      TomlValue::Array items;
      for (std::size_t n = r.below(4); n > 0; --n) items.push_back(random_toml(r, depth - 1));
      return TomlValue(std::move(items));
    }
    default: return TomlValue(r.map<TomlValue>([&] { return random_toml(r, depth - 1); }));
  }
}

SyncConfigPair random_configs(Random& r) {
  SyncConfigPair out;
  Config& c = out.first;
  c.id = r.chance(30) ? "" : r.text();
  c.enc_id = r.text();
  c.password = r.text();
  c.salt = r.text();
  c.key_pair = {r.bytes(), r.bytes()};
  c.key_confirmed = r.flag();
  c.keys_confirmed = r.map<bool>([&] { return r.flag(); });
  Config2& c2 = out.second;
  c2.rendezvous_server = r.text();
  c2.nat_type = r.integer<std::int32_t>();
  c2.serial = r.integer<std::int32_t>();
  c2.unlock_pin = r.text();
  c2.trusted_devices = r.chance(40) ? "" : r.text();
  if (r.flag()) c2.trusted_devices_v2 = random_toml(r, 3);
  if (r.flag()) c2.socks = Socks5Server{r.text(), r.text(), r.text()};
  c2.options = r.map<std::string>([&] { return r.text(); });
  return out;
}

data::Login random_login(Random& r) {
  return data::Login{r.integer<std::int32_t>(), r.flag(), r.flag(), r.flag(), r.text(), r.text(), r.text(),
                     r.flag(), r.text(), r.flag(), r.flag(), r.flag(), r.flag(), r.flag(), r.flag(),
                     r.flag(), r.flag(), r.flag(), r.flag()};
}

FS random_fs(Random& r) {
  auto i32 = [&] { return r.integer<std::int32_t>(); };
  auto u64 = [&] { return r.integer<std::uint64_t>(); };
  auto b = [&] { return r.flag(); };
  auto s = [&] { return r.text(); };
  switch (r.below(18)) {
    case 0: return fs::ReadEmptyDirs{s(), b()};
    case 1: return fs::ReadDir{s(), b()};
    case 2: return fs::RemoveDir{s(), i32(), b()};
    case 3: return fs::RemoveFile{s(), i32(), i32()};
    case 4: return fs::CreateDir{s(), i32()};
    case 5: {
      std::vector<fs::FileEntry> files;
      for (std::size_t n = r.below(4); n > 0; --n) files.emplace_back(s(), u64());
      return fs::NewWrite{s(), i32(), i32(), std::move(files), b(), u64(), i32()};
    }
    case 6: return fs::CancelWrite{i32()};
    case 7: return fs::WriteBlock{i32(), i32(), r.bytes(), b()};
    case 8: return fs::WriteDone{i32(), i32()};
    case 9: return fs::WriteError{i32(), i32(), s()};
    case 10: return fs::WriteOffset{i32(), i32(), r.integer<std::uint32_t>()};
    case 11: return fs::CheckDigest{i32(), i32(), u64(), u64(), b(), b()};
    case 12: return fs::SendConfirm{r.bytes()};
    case 13: return fs::Rename{i32(), s(), s()};
    case 14: return fs::ReadFile{s(), i32(), i32(), b(), i32(), b()};
    case 15: return fs::CancelRead{i32(), i32()};
    case 16: return fs::SendConfirmForRead{i32(), i32(), b(), r.integer<std::uint32_t>(), i32()};
    default: return fs::ReadAllFiles{s(), i32(), b(), i32()};
  }
}

// Any finite float, bit patterns included.
float finite_float(Random& r) {
  float value;
  do {
    value = std::bit_cast<float>(r.integer<std::uint32_t>());
  } while (!std::isfinite(value));
  return value;
}

KestrinKey random_key(Random& r) {
  static const char32_t kCharacters[] = {U'a', U'"', U'\\', U'\n', U'\x01', U'\u00e9', U'\u4e16', U'\U0001F600', U'\U0010FFFF'};
  switch (r.below(3)) {
    case 0: return KestrinKey::Layout{kCharacters[r.below(std::size(kCharacters))]};
    case 1: return KestrinKey::Raw{r.integer<std::uint16_t>()};
    default: return *KestrinKey::named(r.below(kestrin::kNamedKeyCount));
  }
}

Data random_input(Random& r) {
  const auto button = [&] { return static_cast<KestrinMouseButton>(r.below(9)); };
  const auto i32 = [&] { return r.integer<std::int32_t>(); };
  switch (r.below(13)) {
    case 0: return data::Keyboard{DataKeyboard(keyboard::Sequence{r.text()})};
    case 1: return data::Keyboard{DataKeyboard(keyboard::KeyDown{random_key(r)})};
    case 2: return data::Keyboard{DataKeyboard(keyboard::KeyUp{random_key(r)})};
    case 3: return data::Keyboard{DataKeyboard(keyboard::KeyClick{random_key(r)})};
    case 4: return data::Keyboard{DataKeyboard(keyboard::GetKeyState{random_key(r)})};
    case 5: return data::KeyboardResponse{DataKeyboardResponse(keyboard_response::GetKeyState{r.flag()})};
    case 6: return data::Mouse{DataMouse(mouse::MoveTo{i32(), i32()})};
    case 7: return data::Mouse{DataMouse(mouse::MoveRelative{i32(), i32()})};
    case 8: {
      const KestrinMouseButton b = button();
      switch (r.below(3)) {
        case 0: return data::Mouse{DataMouse(mouse::Down{b})};
        case 1: return data::Mouse{DataMouse(mouse::Up{b})};
        default: return data::Mouse{DataMouse(mouse::Click{b})};
      }
    }
    case 9: return data::Mouse{DataMouse(mouse::ScrollX{i32()})};
    case 10: return data::Mouse{DataMouse(mouse::ScrollY{i32()})};
    case 11: return data::Mouse{DataMouse(mouse::Refresh{})};
    default: return data::Control{DataControl(control::Resolution{i32(), i32(), i32(), i32()})};
  }
}

DataPortableService random_portable(Random& r) {
  namespace ps = portable_service;
  switch (r.below(11)) {
    case 0: return ps::Ping{};
    case 1: return ps::Pong{};
    case 2: return ps::AuthToken{r.text()};
    case 3: return ps::AuthResult{r.flag()};
    case 4: return ps::ConnCount{r.flag() ? std::optional<Usize>() : Usize{r.integer<std::uint64_t>()}};
    case 5:
      return ps::Mouse{{r.bytes(), r.integer<std::int32_t>(), r.text(), r.integer<std::uint32_t>(), r.flag(), r.flag()}};
    case 6: return ps::Pointer{{r.bytes(), r.integer<std::int32_t>()}};
    case 7: return ps::Key{r.bytes()};
    case 8: return ps::RequestStart{};
    case 9: return ps::WillClose{};
    default: return ps::CmShowElevation{r.flag()};
  }
}

Data random_service(Random& r) {
  switch (r.below(4)) {
    case 0: {
      PrivacyModeState state;
      switch (r.below(3)) {
        case 0: state = privacy_mode::OffSucceeded{}; break;
        case 1: state = privacy_mode::OffByPeer{}; break;
        default: state = privacy_mode::OffUnknown{}; break;
      }
      return data::PrivacyModeState{{r.integer<std::int32_t>(), state, r.text()}};
    }
    case 1: return data::DataPortableService{random_portable(r)};
    case 2: {
      const std::optional<bool> result = r.flag() ? std::nullopt : std::optional<bool>(r.flag());
      return data::SwitchSidesUuid{{r.text(), r.text(), r.flag() ? SwitchSidesUuidMode::Check : SwitchSidesUuidMode::Consume, result}};
    }
    default: {
      CustomEvent event;
      switch (r.below(3)) {
        case 0:
          event = custom_event::Cursor{Cursor{finite_float(r), finite_float(r), r.integer<std::uint32_t>(),
                                              r.integer<std::int32_t>(), r.text()}};
          break;
        case 1: event = custom_event::Clear{}; break;
        default: event = custom_event::Exit{}; break;
      }
      return data::Whiteboard{{r.text(), event}};
    }
  }
}

Data random_trusted_device(Random& r) {
  std::vector<RecordId> ids(r.below(3));
  for (auto& id : ids)
    for (auto& b : id) b = static_cast<std::uint8_t>(r.below(256));
  switch (r.below(6)) {
    case 0: return data::TrustedDeviceManagement{TrustedDeviceCommand(trusted_device::List{})};
    case 1: return data::TrustedDeviceManagement{TrustedDeviceCommand(trusted_device::Clear{})};
    case 2: return data::TrustedDeviceManagement{TrustedDeviceCommand(trusted_device::Remove{ids})};
    case 3: return data::TrustedDeviceManagement{TrustedDeviceCommand(trusted_device::Renew{ids})};
    case 4:
      return data::TrustedDeviceResponse{TrustedDeviceResult::ok(
          r.flag() ? TrustedDeviceReply(trusted_device::Done{}) : TrustedDeviceReply(trusted_device::Devices{r.text()}))};
    default: return data::TrustedDeviceResponse{TrustedDeviceResult::err(r.text())};
  }
}

void expect_round_trip(const Data& value) {
  const std::string frame = encode_data(value);
  SCOPED_TRACE(frame);
  const std::string name(variant_name(value));
  const std::string content = testing::content_of(frame);
  EXPECT_EQ(decode_data(frame), value);
  EXPECT_EQ(decode_data(testing::content_first(name, content)), value);
  EXPECT_EQ(decode_data("[\"" + name + "\"," + content + "]"), value);
}

TEST(RoundTrip, RandomValuesReadBackEqual) {
  Random r(0x5eed'1234'abcdULL);
  for (int i = 0; i < 400; ++i) {
    SCOPED_TRACE(i);
    expect_round_trip(data::SyncConfig{Boxed<SyncConfigPair>(random_configs(r))});
    expect_round_trip(data::Login(random_login(r)));
    expect_round_trip(data::FS{random_fs(r)});
    expect_round_trip(random_input(r));
    expect_round_trip(random_service(r));
    expect_round_trip(random_trusted_device(r));
    if (HasFailure()) return;
  }
}

}  // namespace
}  // namespace marovane::ipc
