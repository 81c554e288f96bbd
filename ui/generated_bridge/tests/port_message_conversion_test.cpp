#include "generated_bridge/port_message_conversion.h"

#include <cstring>
#include <functional>
#include <map>
#include <vector>

#include <gtest/gtest.h>

#include "generated_bridge/bridge_errors.h"
#include "test_messages.h"

namespace marovane::bridge {
namespace {

using testing::MessageArena;

struct ValueCase {
  const char* name;
  std::function<PortMessage*(MessageArena&)> make;
  PortValue expected;
};

TEST(BridgePortMessageConversion, ConvertsEveryValueKind) {
  const ValueCase cases[] = {
      {"null", [](MessageArena& m) { return m.null(); }, PortValue()},
      {"bool false", [](MessageArena& m) { return m.boolean(false); }, PortValue(false)},
      {"bool non-zero byte", [](MessageArena& m) { auto* b = m.boolean(true); b->value.flag = 7; return b; }, PortValue(true)},
      {"int32", [](MessageArena& m) { return m.i32(-5); }, PortValue(-5)},
      {"int64", [](MessageArena& m) { return m.i64(std::int64_t{1} << 40); }, PortValue(std::int64_t{1} << 40)},
      {"double", [](MessageArena& m) { return m.real(1.5); }, PortValue(1.5)},
      {"text", [](MessageArena& m) { return m.text("\xC3\xA9t\xC3\xA9"); }, PortValue("\xC3\xA9t\xC3\xA9")},
      {"nested list", [](MessageArena& m) { return m.list({m.i32(1), m.text("a"), m.list({m.null()})}); },
       PortValue(PortList{PortValue(1), PortValue("a"), PortValue(PortList{PortValue()})})},
      {"empty list", [](MessageArena& m) { return m.list({}); }, PortValue(PortList{})},
  };
  for (const auto& c : cases) {
    MessageArena arena;
    EXPECT_EQ(convertPortMessage(c.make(arena)), c.expected) << c.name;
  }
}

TEST(BridgePortMessageConversion, CopiesTypedListsOfEveryElementKind) {
  alignas(8) std::uint8_t buffer[32];
  for (int i = 0; i < 32; ++i) buffer[i] = std::uint8_t(i * 7 + 1);
  const ElementKind kinds[] = {ElementKind::Bytes,  ElementKind::Int8,    ElementKind::Uint8,  ElementKind::Int16,
                               ElementKind::Uint16, ElementKind::Int32,   ElementKind::Uint32, ElementKind::Int64,
                               ElementKind::Uint64, ElementKind::Float32, ElementKind::Float64};
  for (ElementKind kind : kinds) {
    MessageArena arena;
    std::size_t count = sizeof buffer / elementSize(kind);
    PortValue value = convertPortMessage(arena.typed(std::int32_t(kind), std::int64_t(count), buffer));
    const TypedList& list = value.asTypedList();
    EXPECT_EQ(list.kind(), kind) << elementKindName(kind);
    EXPECT_EQ(list.size(), count) << elementKindName(kind);
    ASSERT_EQ(list.bytes().size(), sizeof buffer);
    EXPECT_EQ(std::memcmp(list.bytes().data(), buffer, sizeof buffer), 0) << elementKindName(kind);
    EXPECT_NE(static_cast<const void*>(list.bytes().data()), static_cast<const void*>(buffer)) << "copied";
  }
}

struct Release {
  static inline int calls = 0;
  static inline std::intptr_t count = -1;
  static inline void* peer = nullptr;
  static void release(std::intptr_t c, void* p) {
    ++calls;
    count = c;
    peer = p;
  }
};

TEST(BridgePortMessageConversion, AdoptsCoreMemoryAndReleasesItOnceWhenDropped) {
  Release::calls = 0;
  alignas(8) std::int32_t values[3] = {4, 5, 6};
  int peer = 0;
  MessageArena arena;
  {
    PortValue value = convertPortMessage(arena.external(MV_ELEMENT_INT32, 3, values, &peer, &Release::release));
    PortValue copy = value;
    auto items = copy.asTypedList().as<std::int32_t>();
    EXPECT_EQ(items.data(), values) << "not copied";
    EXPECT_EQ(items[2], 6);
    EXPECT_EQ(Release::calls, 0);
  }
  EXPECT_EQ(Release::calls, 1);
  EXPECT_EQ(Release::count, 3);
  EXPECT_EQ(Release::peer, &peer);
}

struct RefusalCase {
  const char* name;
  std::function<PortMessage*(MessageArena&)> make;
  const char* text;  // exact text, or "" when only the refusal matters
};

alignas(8) std::uint8_t g_buffer[40] = {};

TEST(BridgePortMessageConversion, RefusesUnknownKindsAndMisalignedElements) {
  const RefusalCase cases[] = {
      {"kind 9", [](MessageArena& m) { return m.raw(9); }, "Can't read invalid data type 9"},
      {"negative kind", [](MessageArena& m) { return m.raw(-1); }, "Can't read invalid data type -1"},
      {"element kind 3", [](MessageArena& m) { return m.typed(3, 1, g_buffer); }, "Can't read invalid typed data type 3"},
      {"element kind 12", [](MessageArena& m) { return m.typed(12, 1, g_buffer); },
       "Can't read invalid typed data type 12"},
      {"kind 9 inside a list", [](MessageArena& m) { return m.list({m.i32(0), m.raw(9)}); },
       "Can't read invalid data type 9"},
      {"misaligned int32", [](MessageArena& m) { return m.typed(MV_ELEMENT_INT32, 2, g_buffer + 1); }, ""},
      {"float64 on a 4-byte boundary", [](MessageArena& m) { return m.typed(MV_ELEMENT_FLOAT64, 2, g_buffer + 4); }, ""},
      {"uint16 on an odd address", [](MessageArena& m) { return m.typed(MV_ELEMENT_UINT16, 2, g_buffer + 3); }, ""},
  };
  for (const auto& c : cases) {
    MessageArena arena;
    try {
      convertPortMessage(c.make(arena));
      ADD_FAILURE() << c.name << " was accepted";
    } catch (const PortMessageError& error) {
      if (*c.text) {
        EXPECT_STREQ(error.what(), c.text) << c.name;
      }
    }
  }
  // Bytes of any kind may start anywhere.
  MessageArena arena;
  EXPECT_NO_THROW(convertPortMessage(arena.typed(MV_ELEMENT_UINT8, 3, g_buffer + 1)));
}

TEST(BridgePortMessageConversion, ReleasesRefusedCoreMemoryOnce) {
  Release::calls = 0;
  MessageArena arena;
  EXPECT_THROW(convertPortMessage(arena.external(3, 4, g_buffer, nullptr, &Release::release)), PortMessageError);
  EXPECT_THROW(convertPortMessage(arena.external(MV_ELEMENT_INT64, 1, g_buffer + 4, nullptr, &Release::release)),
               PortMessageError);
  EXPECT_EQ(Release::calls, 2);
}

// How often the core's release ran for each buffer, by its peer.
struct Releases {
  static inline std::map<void*, int> byPeer;
  static void release(std::intptr_t, void* peer) { ++byPeer[peer]; }
};

struct OwnershipCase {
  const char* name;
  // Builds the message over the core buffers named by the peers given.
  std::function<PortMessage*(MessageArena&, std::vector<int*>&)> make;
  bool refused;
};

PortMessage* coreBuffer(MessageArena& m, int* peer) {
  return m.external(MV_ELEMENT_UINT8, 4, g_buffer, peer, &Releases::release);
}

// Every buffer of the core's memory that a message reaches goes back exactly once, whether the
// message converts, holds the same record twice, or is refused somewhere in the middle.
TEST(BridgePortMessageConversion, EveryCoreBufferAMessageReachesIsReleasedExactlyOnce) {
  const OwnershipCase cases[] = {
      {"buffers after a refused element",
       [](MessageArena& m, std::vector<int*>& p) {
         return m.list({coreBuffer(m, p[0]), m.raw(9), coreBuffer(m, p[1]), m.list({coreBuffer(m, p[2])})});
       },
       true},
      {"a refusal deep inside a nested list",
       [](MessageArena& m, std::vector<int*>& p) {
         return m.list({m.list({coreBuffer(m, p[0]), m.text("a"), m.list({m.raw(12), coreBuffer(m, p[1])})}),
                        coreBuffer(m, p[2])});
       },
       true},
      {"a refused buffer among others",
       [](MessageArena& m, std::vector<int*>& p) {
         return m.list({m.external(3, 1, g_buffer, p[0], &Releases::release), coreBuffer(m, p[1]), coreBuffer(m, p[2])});
       },
       true},
      {"one record twice",
       [](MessageArena& m, std::vector<int*>& p) {
         PortMessage* shared = coreBuffer(m, p[0]);
         return m.list({shared, m.list({shared, coreBuffer(m, p[1])}), coreBuffer(m, p[2])});
       },
       false},
      {"one record twice, after a refusal",
       [](MessageArena& m, std::vector<int*>& p) {
         PortMessage* shared = coreBuffer(m, p[0]);
         return m.list({m.null(), m.raw(9), shared, m.list({shared, coreBuffer(m, p[1])}), coreBuffer(m, p[2])});
       },
       true},
      {"a list that holds itself",
       [](MessageArena& m, std::vector<int*>& p) {
         PortMessage* loop = m.list({coreBuffer(m, p[0]), nullptr, coreBuffer(m, p[1])});
         loop->value.list.items[1] = loop;
         return m.list({loop, coreBuffer(m, p[2])});
       },
       true},
  };
  for (const auto& c : cases) {
    Releases::byPeer.clear();
    int a = 0, b = 0, d = 0;
    std::vector<int*> peers{&a, &b, &d};
    MessageArena arena;
    PortMessage* message = c.make(arena, peers);
    if (c.refused) {
      EXPECT_THROW(convertPortMessage(message), PortMessageError) << c.name;
    } else {
      PortValue value = convertPortMessage(message);
      EXPECT_TRUE(Releases::byPeer.empty()) << c.name << ": released while still held";
    }
    for (std::size_t i = 0; i < peers.size(); ++i) EXPECT_EQ(Releases::byPeer[peers[i]], 1) << c.name << ", buffer " << i;
  }
}

}  // namespace
}  // namespace marovane::bridge
