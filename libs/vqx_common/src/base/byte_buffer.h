#pragma once

#include <atomic>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

namespace vqx {

// A growable byte buffer whose front can be split off without copying: the split-off part and
// the rest keep sharing one allocation, each owning its own disjoint range of it. A framed
// reader appends received bytes to one of these and hands each complete frame to its caller as
// a buffer of its own, with no copy of the payload.
//
// A buffer may be moved to another thread together with its range; two buffers that came from
// one allocation never touch each other's bytes.
class ByteBuffer {
 public:
  ByteBuffer() = default;
  explicit ByteBuffer(std::size_t capacity);
  // A copy shares the allocation and the range, like the original it was made from.
  ByteBuffer(const ByteBuffer& other) noexcept;
  ByteBuffer(ByteBuffer&& other) noexcept
      : block_(std::exchange(other.block_, nullptr)),
        offset_(std::exchange(other.offset_, 0)),
        size_(std::exchange(other.size_, 0)),
        capacity_(std::exchange(other.capacity_, 0)),
        held_shares_(std::exchange(other.held_shares_, 0)) {}
  ByteBuffer& operator=(const ByteBuffer& other) noexcept;
  ByteBuffer& operator=(ByteBuffer&& other) noexcept;
  ~ByteBuffer() {
    if (block_) release();
  }
  static ByteBuffer copy_of(std::span<const std::uint8_t> bytes);

  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  // Bytes held plus the spare room that can be written without a new allocation.
  std::size_t capacity() const { return capacity_; }

  std::uint8_t* data() { return base() + offset_; }
  const std::uint8_t* data() const { return base() + offset_; }
  std::span<std::uint8_t> bytes() { return {data(), size_}; }
  std::span<const std::uint8_t> bytes() const { return {data(), size_}; }
  std::uint8_t operator[](std::size_t index) const { return data()[index]; }

  // The writable room after the held bytes; make written bytes part of the buffer with commit.
  std::span<std::uint8_t> spare() { return {data() + size_, capacity_ - size_}; }
  void commit(std::size_t count) {
    assert(count <= capacity_ - size_);
    size_ += count;
  }

  // Makes room for at least `additional` more bytes, moving the held bytes to a new or
  // compacted allocation when needed.
  void reserve(std::size_t additional) {
    // An empty buffer whose split-off parts are all gone writes from the start of its block
    // again, so a reader keeps reusing the same warm bytes instead of walking its whole block.
    if (size_ == 0 && offset_ != 0 && block_ && sole_owner()) rewind();
    if (capacity_ - size_ < additional) make_room(additional);
  }
  void append(std::span<const std::uint8_t> bytes);

  // Hands out the first `count` bytes as a buffer of their own and drops them from this one.
  ByteBuffer split_to(std::size_t count) {
    assert(count <= size_);
    ByteBuffer front;
    if (count == 0) return front;
    take_share_for_split();
    front.block_ = block_;
    front.offset_ = offset_;
    front.size_ = count;
    front.capacity_ = count;  // no spare room: it would overlap the bytes that stay here
    advance(count);
    return front;
  }
  // Drops the first `count` bytes.
  void advance(std::size_t count) {
    assert(count <= size_);
    offset_ += count;
    size_ -= count;
    capacity_ -= count;
  }
  // Keeps the first `count` bytes.
  void truncate(std::size_t count) {
    if (count < size_) size_ = count;
  }
  void clear() { size_ = 0; }

  std::vector<std::uint8_t> to_vector() const { return {data(), data() + size_}; }
  bool operator==(std::span<const std::uint8_t> other) const;
  bool operator==(const ByteBuffer& other) const { return *this == other.bytes(); }

 private:
  // The header of an allocation; its bytes follow it. `owners` counts shares of the block: one
  // per buffer on it plus the shares a buffer holds in reserve. A reader that splits frames off
  // takes shares in batches, so a split writes no atomic; each buffer gives its shares back
  // when it lets go of the block.
  struct Block {
    std::atomic<std::size_t> owners;
    std::size_t size;
  };
  static_assert(alignof(Block) <= alignof(std::max_align_t));

  std::uint8_t* base() const { return block_ ? reinterpret_cast<std::uint8_t*>(block_ + 1) : nullptr; }
  bool sole_owner() const { return block_->owners.load(std::memory_order_acquire) == 1 + held_shares_; }
  void make_room(std::size_t additional);
  void rewind() {
    offset_ = 0;
    capacity_ = block_->size;
  }
  void take_share_for_split() {
    if (held_shares_ == 0) take_shares();
    --held_shares_;
  }
  void take_shares();
  // Drops this buffer's share of a block it holds, freeing the block when it was the last.
  void release() noexcept;

  Block* block_ = nullptr;
  std::size_t offset_ = 0;    // where this buffer's range starts in the block
  std::size_t size_ = 0;      // bytes held
  std::size_t capacity_ = 0;  // length of this buffer's range, held bytes included
  std::size_t held_shares_ = 0;  // shares of the block taken in advance for buffers split off
};

}  // namespace vqx
