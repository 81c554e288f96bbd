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

}  // namespace
}  // namespace vqx
