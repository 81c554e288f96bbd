#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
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
  void commit(std::size_t count);

  // Makes room for at least `additional` more bytes, moving the held bytes to a new or
  // compacted allocation when needed.
  void reserve(std::size_t additional);
  void append(std::span<const std::uint8_t> bytes);

  // Hands out the first `count` bytes as a buffer of their own and drops them from this one.
  ByteBuffer split_to(std::size_t count);
  // Drops the first `count` bytes.
  void advance(std::size_t count);
  // Keeps the first `count` bytes.
  void truncate(std::size_t count);
  void clear() { size_ = 0; }

  std::vector<std::uint8_t> to_vector() const { return {data(), data() + size_}; }
  bool operator==(std::span<const std::uint8_t> other) const;
  bool operator==(const ByteBuffer& other) const { return *this == other.bytes(); }

 private:
  struct Block {
    std::unique_ptr<std::uint8_t[]> bytes;
    std::size_t size = 0;
  };

  std::uint8_t* base() const { return block_ ? block_->bytes.get() : nullptr; }

  std::shared_ptr<Block> block_;
  std::size_t offset_ = 0;    // where this buffer's range starts in the block
  std::size_t size_ = 0;      // bytes held
  std::size_t capacity_ = 0;  // length of this buffer's range, held bytes included
};

}  // namespace vqx
