#include <gtest/gtest.h>

#include "fake_core.h"
#include "test_messages.h"
#include "test_support.h"
#include "generated_bridge/marovane_impl.h"

namespace marovane::bridge {
namespace {

using testing::FakeCore;

class BridgeWireConversionsTest : public ::testing::Test {
 protected:
  FakeCore core;
  WindowBridgeSlot slot;
  MarovanePlatform platform{slot, MarovaneWire(core.resolver())};
};

TEST_F(BridgeWireConversionsTest, TextsCrossAsTheirUtf8Bytes) {
  struct Case {
    QString text;
    std::vector<std::uint8_t> bytes;
  };
  const Case cases[] = {
      {QString(), {}},
      {QStringLiteral("abc"), {'a', 'b', 'c'}},
      {QString::fromUtf8("\xC3\xA9"), {0xC3, 0xA9}},
      {QString::fromUtf8("\xF0\x9F\x98\x80"), {0xF0, 0x9F, 0x98, 0x80}},
  };
  for (const auto& c : cases) {
    wire_uint_8_list* record = platform.api2wire_String(c.text);
    ASSERT_NE(record, nullptr) << "even \"\" asks the core for a record";
    EXPECT_EQ(record->len, std::int32_t(c.bytes.size()));
    EXPECT_EQ(core.byteRecords.back().bytes(), c.bytes);
  }
}

TEST_F(BridgeWireConversionsTest, AnAbsentOptionalTextIsANullPointer) {
  EXPECT_EQ(platform.api2wire_opt_String(std::nullopt), nullptr);
  EXPECT_TRUE(core.byteRecords.empty());
  wire_uint_8_list* empty = platform.api2wire_opt_String(QString());
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(empty->len, 0);
}

TEST_F(BridgeWireConversionsTest, ASessionIdIsSixteenBytesInDigitOrder) {
  QUuid id(QStringLiteral("{00112233-4455-6677-8899-aabbccddeeff}"));
  wire_uint_8_list* record = platform.api2wire_Uuid(id);
  ASSERT_EQ(record->len, 16);
  EXPECT_EQ(core.byteRecords.back().bytes(),
            (std::vector<std::uint8_t>{0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88, 0x99, 0xaa, 0xbb, 0xcc,
                                       0xdd, 0xee, 0xff}));
  EXPECT_EQ(platform.api2wire_Uuid(QUuid())->len, 16) << "the null id too";
}

TEST_F(BridgeWireConversionsTest, TextListsHoldOneRecordPerText) {
  wire_StringList* empty = platform.api2wire_StringList({});
  EXPECT_EQ(empty->len, 0);
  EXPECT_TRUE(core.byteRecords.empty()) << "no element records";

  wire_StringList* ids = platform.api2wire_StringList({QStringLiteral("12"), QString(), QStringLiteral("x")});
  ASSERT_EQ(ids->len, 3);
  ASSERT_EQ(core.byteRecords.size(), 3u);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(ids->ptr[i], &core.byteRecords[std::size_t(i)].record);
  EXPECT_EQ(ids->ptr[0]->len, 2);
  EXPECT_EQ(ids->ptr[1]->len, 0);
}

TEST_F(BridgeWireConversionsTest, IntegerListsAreCopiedIntoAnAlignedCoreBuffer) {
  wire_int_32_list* record = platform.api2wire_int_32_list({3, -1, 7});
  ASSERT_EQ(record->len, 3);
  EXPECT_EQ((std::vector<std::int32_t>(record->ptr, record->ptr + 3)), (std::vector<std::int32_t>{3, -1, 7}));

  core.misalignInt32Buffers = true;
  EXPECT_THROW(platform.api2wire_int_32_list({1, 2}), std::runtime_error);
  const auto& refused = core.intRecords.back();
  EXPECT_EQ(std::count(refused.buffer.begin(), refused.buffer.end(), 0), std::ptrdiff_t(refused.buffer.size()))
      << "nothing copied";
}

TEST_F(BridgeWireConversionsTest, OperationsSendTheirFixedArgumentsInWireOrder) {
  struct Seen {
    std::int64_t port = 0;
    bool isDesktop = false;
    std::vector<std::uint8_t> session;
    std::vector<std::int32_t> displays;
  };
  static Seen seen;
  core.define("wire_session_switch_display",
              +[](std::int64_t port, bool isDesktop, wire_uint_8_list* session, wire_int_32_list* displays) {
                seen = {port, isDesktop, {session->ptr, session->ptr + session->len},
                        {displays->ptr, displays->ptr + displays->len}};
              });
  WindowBridgeSlot window;
  MarovaneImpl impl(window, core.resolver());
  QUuid id = QUuid::createUuid();
  auto done = testing::settle(impl.sessionSwitchDisplay(id, {2, 0}));
  EXPECT_TRUE(seen.isDesktop);
  EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(seen.session.data()), 16), id.toRfc4122());
  EXPECT_EQ(seen.displays, (std::vector<std::int32_t>{2, 0}));

  testing::MessageArena m;
  core.post(seen.port, m.list({m.i32(0), m.null()}));
  testing::deliverQueued();
  EXPECT_TRUE(done->done);
}

}  // namespace
}  // namespace marovane::bridge
