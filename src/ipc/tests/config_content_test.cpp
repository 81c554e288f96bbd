// The configuration records of "SyncConfig", "Socks" and "SocksWs" on both decoding routes.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <string>

#include "ipc/data_codec.h"
#include "ipc/tests/test_support.h"

namespace marovane::ipc {
namespace {

using testing::content_first;
using testing::tag_first;
using vqx::config::Config;
using vqx::config::Config2;
using vqx::config::KeyPair;
using vqx::config::TomlDateTime;
using vqx::config::TomlValue;

// What one route makes of a content: no pair (null), a pair, or a refusal.
struct Outcome {
  enum Kind { NoPair, Pair, Refused } kind;
  SyncConfigPair pair = {};
  std::string error = {};  // the reason of a refusal, when the case pins it
};

Outcome no_pair() { return {Outcome::NoPair}; }
Outcome refused(std::string error = {}) { return {Outcome::Refused, {}, std::move(error)}; }
Outcome pair(std::function<void(Config&, Config2&)> edit = {}) {
  Outcome out{Outcome::Pair};
  if (edit) edit(out.pair.first, out.pair.second);
  return out;
}

struct SyncCase {
  std::string content;
  Outcome direct;    // tag before content: read straight from the text
  Outcome buffered;  // content before tag: read from the kept value
};

// Both routes agree.
SyncCase same(std::string content, Outcome outcome) { return {std::move(content), outcome, outcome}; }

std::string configs(const std::string& config, const std::string& config2) {
  return "[" + config + "," + config2 + "]";
}

void check(const std::string& frame, const Outcome& expected) {
  const auto result = decode_data_verbose(frame);
  switch (expected.kind) {
    case Outcome::NoPair:
      ASSERT_TRUE(result.ok()) << result.error().text();
      EXPECT_EQ(result.value(), Data(data::SyncConfig{}));
      break;
    case Outcome::Pair:
      ASSERT_TRUE(result.ok()) << result.error().text();
      EXPECT_EQ(result.value(), Data(data::SyncConfig{Boxed<SyncConfigPair>(expected.pair)}));
      break;
    case Outcome::Refused:
      ASSERT_FALSE(result.ok()) << encode_data(result.value());
      if (!expected.error.empty()) {
        EXPECT_EQ(result.error().text(), expected.error);
      }
      break;
  }
}

TEST(SyncConfigContent, EdgeCasesOnBothRoutes) {
  const std::vector<SyncCase> cases = {
      // The pair itself.
      same("null", no_pair()),
      same("[{},{}]", pair()),
      {"[]", refused("invalid length 0, expected a tuple of size 2 at line 1 column 24"),
       refused("invalid length 0, expected a tuple of size 2 at line 1 column 25")},
      {"[{}]", refused("invalid length 1, expected a tuple of size 2 at line 1 column 26"), refused()},
      {"[{},{},{}]", refused("trailing characters at line 1 column 30"),
       refused("invalid length 3, expected 2 elements in sequence at line 1 column 33")},
      same("{}", refused()),
      {R"("pair")", refused("invalid type: string \"pair\", expected a tuple of size 2 at line 1 column 28"),
       refused()},
      // Records by position.
      same(configs(R"(["x"])", "{}"), pair([](Config& c, Config2&) { c.id = "x"; })),
      same(configs("{}", R"(["server", 1, 5])"), pair([](Config&, Config2& c) {
             c.rendezvous_server = "server";
             c.nat_type = 1;
             c.serial = 5;
           })),
      {configs(R"(["a","b","c","d",[[],[]],true,{},"extra"])", "{}"),
       refused("trailing characters at line 1 column 57"),
       refused("invalid length 8, expected 7 elements in sequence at line 1 column 69")},
      {configs("{}", R"(["s",0,0,"","",null,null,{},"extra"])"), refused(),
       refused("invalid length 9, expected 8 elements in sequence at line 1 column 64")},
      {configs(R"("x")", "{}"), refused("invalid type: string \"x\", expected struct Config at line 1 column 26"),
       refused()},
      same(configs("{}", "5"), refused()),
      // Keys: exact, unknown ones skipped, none repeated.
      same(configs("{}", R"({"view_only":"Y","ID":"x","Id":[1,{}],"options":{"a":"b"}})"),
           pair([](Config&, Config2& c) { c.options = {{"a", "b"}}; })),
      {configs(R"({"id":5,"id":"x"})", "{}"), refused("duplicate field `id` at line 1 column 35"), refused()},
      same(configs("{}", R"({"options":{},"options":{}})"), refused()),
      // Tolerant fields take their default for a value of the wrong kind...
      same(configs(R"({"id":5,"enc_id":null,"salt":true,"key_confirmed":1})", "{}"), pair()),
      same(configs(R"({"key_confirmed":null,"keys_confirmed":"x"})", "{}"), pair()),
      same(configs("{}", R"({"nat_type":1.0,"serial":2147483648})"), pair()),
      same(configs("{}", R"({"nat_type":3000000000,"serial":"3"})"), pair()),
      same(configs("{}", R"({"nat_type":1.5,"serial":1e2})"), pair()),
      same(configs("{}", R"({"nat_type":-5,"serial":2147483647})"), pair([](Config&, Config2& c) {
             c.nat_type = -5;
             c.serial = 2147483647;
           })),
      same(configs(R"({"key_pair":[[1,2],[3]]})", "{}"),
           pair([](Config& c, Config2&) { c.key_pair = KeyPair{{1, 2}, {3}}; })),
      same(configs(R"({"key_pair":[[1,2]]})", "{}"), pair()),
      same(configs(R"({"key_pair":[[256],[1]]})", "{}"), pair()),
      same(configs(R"({"keys_confirmed":{"a":true,"a":false}})", "{}"),
           pair([](Config& c, Config2&) { c.keys_confirmed = {{"a", false}}; })),
      same(configs(R"({"keys_confirmed":{"a":true,"b":1}})", "{}"), pair()),
      same(configs("{}", R"({"options":{"k":"1","k":"2"}})"),
           pair([](Config&, Config2& c) { c.options = {{"k", "2"}}; })),
      same(configs("{}", R"({"options":{"k":"1","n":2}})"), pair()),
      // ...but read straight from the text an array or object of the wrong kind is not skipped.
      {configs(R"({"id":[1]})", "{}"), refused("expected `,` or `}` at line 1 column 30"), pair()},
      {configs(R"({"key_pair":{}})", "{}"), refused("expected `,` or `}` at line 1 column 36"), pair()},
      {configs("{}", R"({"options":[]})"), refused("expected `,` or `}` at line 1 column 38"), pair()},
      {configs(R"([[1]])", "{}"), refused("expected `,` or `]` at line 1 column 25"), pair()},
      // The proxy record: null for none, else a readable record; anything else refuses all.
      same(configs("{}", R"({"socks":null})"), pair()),
      same(configs("{}", R"({"socks":{}})"), pair([](Config&, Config2& c) { c.socks.emplace(); })),
      same(configs("{}", R"({"socks":{"proxy":1,"username":"u"}})"),
           pair([](Config&, Config2& c) { c.socks = Socks5Server{"", "u", ""}; })),
      same(configs("{}", R"({"socks":["p","u","w"]})"),
           pair([](Config&, Config2& c) { c.socks = Socks5Server{"p", "u", "w"}; })),
      {configs("{}", R"({"socks":5})"),
       refused("invalid type: integer `5`, expected struct Socks5Server at line 1 column 36"), refused()},
      same(configs("{}", R"({"socks":["p","u","w","x"]})"), refused()),
      same(configs("{}", R"({"socks":{"proxy":"a","proxy":"b"}})"), refused()),
      // The grant store: null for none; any value a TOML value can hold; nothing else.
      same(configs("{}", R"({"trusted_devices_v2":null})"), pair()),
      same(configs("{}", R"({"trusted_devices_v2":"x"})"),
           pair([](Config&, Config2& c) { c.trusted_devices_v2 = TomlValue("x"); })),
      same(configs("{}", R"({"trusted_devices_v2":{"a":[1,-2,1.5,true,{"b":"c"}]}})"),
           pair([](Config&, Config2& c) {
             c.trusted_devices_v2 = TomlValue(TomlValue::Table{
                 {"a", TomlValue(TomlValue::Array{TomlValue(1), TomlValue(std::int64_t{-2}), TomlValue(1.5),
                                                  TomlValue(true), TomlValue(TomlValue::Table{{"b", TomlValue("c")}})})}});
           })),
      same(configs("{}", R"({"trusted_devices_v2":{"a":null}})"), refused()),
      same(configs("{}", R"({"trusted_devices_v2":[1,[null]]})"), refused()),
      same(configs("{}", R"({"trusted_devices_v2":18446744073709551615})"), refused()),
      same(configs("{}", R"({"trusted_devices_v2":{"a":1,"a":2}})"), refused()),
      same(configs("{}", R"({"trusted_devices_v2":{"$__toml_private_datetime":"1979-05-27T07:32:00Z"}})"),
           pair([](Config&, Config2& c) { c.trusted_devices_v2 = TomlValue(TomlDateTime{"1979-05-27T07:32:00Z"}); })),
      // A date-time's text goes verbatim into the configuration file: only a real date-time passes.
      same(configs("{}", R"({"trusted_devices_v2":{"$__toml_private_datetime":"1979-05-27\nx = 1"}})"), refused()),
      same(configs("{}", R"({"trusted_devices_v2":{"$__toml_private_datetime":"soon"}})"), refused()),
      // A character the TOML library would test for whitespace past ASCII never reaches it.
      same(configs("{}", R"({"trusted_devices_v2":{"$__toml_private_datetime":"1979-05-27\u00a1"}})"), refused()),
      same(configs("{}", R"({"trusted_devices_v2":{"$__toml_private_datetime":"1979-05-27","x":1}})"), refused()),
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.content);
    {
      SCOPED_TRACE("tag first");
      check(tag_first("SyncConfig", c.content), c.direct);
    }
    {
      SCOPED_TRACE("content first");
      check(content_first("SyncConfig", c.content), c.buffered);
    }
  }
}

TEST(SyncConfigContent, WritesKeysInOrderLeavingOutEmptyOnes) {
  const SyncConfigPair defaults;
  const std::string frame = encode_data(data::SyncConfig{Boxed<SyncConfigPair>(defaults)});
  EXPECT_EQ(frame,
            R"({"t":"SyncConfig","c":[{"enc_id":"","password":"","salt":"","key_pair":[[],[]],"key_confirmed":false,)"
            R"("keys_confirmed":{}},{"rendezvous_server":"","nat_type":0,"serial":0,"unlock_pin":"","socks":null,)"
            R"("options":{}}]})");
  EXPECT_EQ(decode_data(frame), Data(data::SyncConfig{Boxed<SyncConfigPair>(defaults)}));

  SyncConfigPair full;
  full.first.id = "123";
  full.second.trusted_devices = "legacy";
  full.second.trusted_devices_v2 = TomlValue(std::int64_t{7});
  full.second.socks = Socks5Server{"p", "u", "w"};
  const std::string content = testing::content_of(encode_data(data::SyncConfig{Boxed<SyncConfigPair>(full)}));
  EXPECT_TRUE(content.starts_with(R"([{"id":"123","enc_id":)")) << content;
  EXPECT_NE(content.find(R"("unlock_pin":"","trusted_devices":"legacy","trusted_devices_v2":7,)"
                         R"("socks":{"proxy":"p","username":"u","password":"w"},"options":{}}])"),
            std::string::npos)
      << content;
  EXPECT_EQ(encode_data(data::SyncConfig{}), R"({"t":"SyncConfig","c":null})");
}

// A grant store's table lists plain entries first, then arrays holding a table, then tables, each
// run in ascending byte order of the keys.
TEST(SyncConfigContent, GrantStoreTablesWriteInThreeRuns) {
  SyncConfigPair configs;
  configs.second.trusted_devices_v2 = TomlValue(TomlValue::Table{
      {"a", TomlValue(TomlValue::Table{{"z", TomlValue(1)}})},
      {"b", TomlValue(TomlValue::Array{TomlValue(1), TomlValue(TomlValue::Table{})})},
      {"c", TomlValue(TomlValue::Array{TomlValue(2.0)})},
      {"B", TomlValue(TomlDateTime{"07:32:00"})},
      {"d", TomlValue(1e300)},
  });
  const std::string content = testing::content_of(encode_data(data::SyncConfig{Boxed<SyncConfigPair>(configs)}));
  EXPECT_NE(content.find(R"("trusted_devices_v2":{"B":{"$__toml_private_datetime":"07:32:00"},"c":[2.0],"d":1e300,)"
                         R"("b":[1,{}],"a":{"z":1}})"),
            std::string::npos)
      << content;
  EXPECT_EQ(decode_data(encode_data(data::SyncConfig{Boxed<SyncConfigPair>(configs)})),
            Data(data::SyncConfig{Boxed<SyncConfigPair>(configs)}));
}

// JSON cannot spell a NaN or an infinity: a grant store holding one is written with null in its
// place, and that content is refused when read back on either route.
TEST(SyncConfigContent, NonFiniteGrantFloatsAreWrittenAsNull) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  for (const double value : {nan, -nan, inf, -inf}) {
    SCOPED_TRACE(value);
    SyncConfigPair configs;
    configs.second.trusted_devices_v2 = TomlValue(TomlValue::Array{TomlValue(1.5), TomlValue(value)});
    const std::string frame = encode_data(data::SyncConfig{Boxed<SyncConfigPair>(configs)});
    EXPECT_NE(frame.find(R"("trusted_devices_v2":[1.5,null])"), std::string::npos) << frame;
    EXPECT_FALSE(decode_data(frame));
    EXPECT_FALSE(decode_data(content_first("SyncConfig", testing::content_of(frame))));
  }
  // Only the date-time key has a form of its own: any other one-key object is a table.
  const auto table = decode_data(tag_first("SyncConfig", R"([{},{"trusted_devices_v2":{"$__toml_private_float":"nan"}}])"));
  ASSERT_TRUE(table.has_value());
  EXPECT_EQ(*(*std::get<data::SyncConfig>(*table).c)->second.trusted_devices_v2,
            TomlValue(TomlValue::Table{{"$__toml_private_float", TomlValue("nan")}}));
}

TEST(ProxyContents, SocksAndSocksWsOnBothRoutes) {
  struct Case {
    std::string variant, content;
    std::optional<Data> expected;
  };
  const std::vector<Case> cases = {
      {"Socks", "null", data::Socks{}},
      {"Socks", R"({"proxy":5})", data::Socks{Socks5Server{}}},
      {"Socks", R"({"password":"w","proxy":"h:1","x":[{}]})", data::Socks{Socks5Server{"h:1", "", "w"}}},
      {"Socks", "7", std::nullopt},
      {"Socks", R"({"proxy":"a","proxy":"b"})", std::nullopt},
      {"SocksWs", R"([null,"Y"])", data::SocksWs{Boxed<SocksWsPair>(SocksWsPair{std::nullopt, "Y"})}},
      {"SocksWs", R"([{"proxy":"p"},""])", data::SocksWs{Boxed<SocksWsPair>(SocksWsPair{Socks5Server{"p", "", ""}, ""})}},
      {"SocksWs", "null", data::SocksWs{}},
      {"SocksWs", R"([null])", std::nullopt},
      {"SocksWs", R"([null,"Y",1])", std::nullopt},
      {"SocksWs", R"([5,"Y"])", std::nullopt},
      {"SocksWs", R"([null,true])", std::nullopt},
  };
  for (const auto& c : cases) {
    for (const auto& frame : {tag_first(c.variant, c.content), content_first(c.variant, c.content)}) {
      SCOPED_TRACE(frame);
      EXPECT_EQ(decode_data(frame), c.expected);
    }
  }
  EXPECT_EQ(encode_data(data::SocksWs{Boxed<SocksWsPair>(SocksWsPair{Socks5Server{"p", "u", "w"}, "Y"})}),
            R"({"t":"SocksWs","c":[{"proxy":"p","username":"u","password":"w"},"Y"]})");
  EXPECT_EQ(encode_data(data::Socks{}), R"({"t":"Socks","c":null})");
}

}  // namespace
}  // namespace marovane::ipc
