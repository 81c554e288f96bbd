#include "base/byte_buffer.h"

#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

namespace vqx {
namespace {

using Bytes = std::vector<std::uint8_t>;

TEST(ByteBuffer, SplitPartsNeverWriteIntoEachOther) {
  ByteBuffer buffer(64);
  buffer.append(Bytes{1, 2, 3, 4, 5, 6});
  ByteBuffer front = buffer.split_to(4);
  EXPECT_EQ(front.capacity(), 4u);  // no spare room reaching into the rest

  // Growing either part must leave the other's bytes alone.
  buffer.append(Bytes(100, 0xEE));
  front.append(Bytes{7, 7, 7});
  EXPECT_EQ(front.to_vector(), (Bytes{1, 2, 3, 4, 7, 7, 7}));
  ASSERT_EQ(buffer.size(), 102u);
  EXPECT_EQ(buffer[0], 5);
  EXPECT_EQ(buffer[1], 6);
  EXPECT_EQ(buffer[2], 0xEE);

  // Writing into the rest's spare room leaves the split-off part alone too.
  ByteBuffer rest(16);
  rest.append(Bytes{1, 2});
  ByteBuffer head = rest.split_to(2);
  rest.spare()[0] = 9;
  rest.commit(1);
  EXPECT_EQ(head.to_vector(), (Bytes{1, 2}));
  EXPECT_EQ(rest.to_vector(), Bytes{9});
}

TEST(ByteBuffer, ReserveKeepsTheHeldBytes) {
  ByteBuffer buffer(8);
  buffer.append(Bytes{1, 2, 3, 4, 5, 6, 7, 8});
  buffer.advance(6);  // a sole owner with room in front: compacts instead of allocating
  buffer.reserve(5);
  EXPECT_GE(buffer.spare().size(), 5u);
  EXPECT_EQ(buffer.to_vector(), (Bytes{7, 8}));

  buffer.reserve(1000);  // needs a bigger allocation
  EXPECT_GE(buffer.spare().size(), 1000u);
  EXPECT_EQ(buffer.to_vector(), (Bytes{7, 8}));
}

// The reader's buffer reuses its allocation only once no split-off frame is left on it, however
// many frames it split off and whether they were copied, moved or dropped. A miscount either
// overwrites a live frame or never reuses the allocation.
TEST(ByteBuffer, ReusesItsAllocationOnlyWhenNoSplitOffPartIsLeft) {
  struct Case {
    const char* name;
    std::size_t frames;  // 2-byte frames split off; 150 spans more than one batch of shares
    bool copy_the_kept_one;
  };
  for (const Case& c : {Case{"few", 3, false}, Case{"many", 150, false}, Case{"many, copied", 150, true}}) {
    SCOPED_TRACE(c.name);
    for (const bool keep_one : {true, false}) {
      ByteBuffer reader(400);
      const std::uint8_t* start = reader.data();
      for (std::size_t i = 0; i < c.frames; ++i) reader.append(Bytes{static_cast<std::uint8_t>(i), 0xAB});
      std::vector<ByteBuffer> frames;
      for (std::size_t i = 0; i < c.frames; ++i) frames.push_back(reader.split_to(2));
      ByteBuffer kept = c.copy_the_kept_one ? ByteBuffer(frames[1]) : std::move(frames[1]);
      frames.clear();
      if (!keep_one) kept = ByteBuffer();
      ByteBuffer moved_reader = std::move(reader);

      moved_reader.append(Bytes(399, 0xEE));  // more than the room left behind the split frames
      if (keep_one) {
        EXPECT_NE(moved_reader.data(), start);
        EXPECT_EQ(kept.to_vector(), (Bytes{1, 0xAB}));
      } else {
        EXPECT_EQ(moved_reader.data(), start);  // alone on its allocation: slid back, no new one
      }
      EXPECT_EQ(moved_reader.to_vector(), Bytes(399, 0xEE));
    }
  }
}

TEST(ByteBuffer, AnEmptyReaderWritesFromTheStartOnceItsFramesAreGone) {
  ByteBuffer reader(64);
  const std::uint8_t* start = reader.data();
  reader.append(Bytes(8, 0x11));
  ByteBuffer held = reader.split_to(8);
  reader.append(Bytes(8, 0x22));
  EXPECT_NE(reader.data(), start) << "a frame still holds the start";
  EXPECT_EQ(held.to_vector(), Bytes(8, 0x11));
  ByteBuffer second = reader.split_to(8);
  held = ByteBuffer();
  second = ByteBuffer();
  reader.append(Bytes(8, 0x33));
  EXPECT_EQ(reader.data(), start);
  EXPECT_EQ(reader.to_vector(), Bytes(8, 0x33));
}

}  // namespace
}  // namespace vqx
