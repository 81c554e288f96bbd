#include "base/byte_buffer.h"

#include <algorithm>
#include <cassert>
#include <cstring>

namespace vqx {

ByteBuffer::ByteBuffer(std::size_t capacity) {
  if (capacity == 0) return;
  block_ = std::make_shared<Block>(Block{std::make_unique_for_overwrite<std::uint8_t[]>(capacity), capacity});
  capacity_ = capacity;
}

ByteBuffer ByteBuffer::copy_of(std::span<const std::uint8_t> bytes) {
  ByteBuffer buffer(bytes.size());
  buffer.append(bytes);
  return buffer;
}

void ByteBuffer::commit(std::size_t count) {
  assert(count <= capacity_ - size_);
  size_ += count;
}

void ByteBuffer::reserve(std::size_t additional) {
  if (capacity_ - size_ >= additional) return;
  // Sole owner of a block with enough room in front: slide the held bytes down instead of
  // allocating, but only when they are no longer than the gap, so the copy stays amortised.
  if (block_ && block_.use_count() == 1 && block_->size - size_ >= additional && offset_ >= size_) {
    std::memmove(base(), data(), size_);
    offset_ = 0;
    capacity_ = block_->size;
    return;
  }
  // Doubling keeps the copies of a slowly arriving large frame linear in its length.
  const std::size_t wanted = std::max(size_ + additional, capacity_ * 2);
  ByteBuffer grown(wanted);
  if (size_ > 0) std::memcpy(grown.data(), data(), size_);
  grown.size_ = size_;
  *this = std::move(grown);
}

void ByteBuffer::append(std::span<const std::uint8_t> bytes) {
  if (bytes.empty()) return;
  reserve(bytes.size());
  std::memcpy(data() + size_, bytes.data(), bytes.size());
  size_ += bytes.size();
}

ByteBuffer ByteBuffer::split_to(std::size_t count) {
  assert(count <= size_);
  ByteBuffer front;
  if (count == 0) return front;
  front.block_ = block_;
  front.offset_ = offset_;
  front.size_ = count;
  front.capacity_ = count;  // no spare room: it would overlap the bytes that stay here
  advance(count);
  return front;
}

void ByteBuffer::advance(std::size_t count) {
  assert(count <= size_);
  offset_ += count;
  size_ -= count;
  capacity_ -= count;
}

void ByteBuffer::truncate(std::size_t count) {
  if (count < size_) size_ = count;
}

bool ByteBuffer::operator==(std::span<const std::uint8_t> other) const {
  return size_ == other.size() && (size_ == 0 || std::memcmp(data(), other.data(), size_) == 0);
}

}  // namespace vqx
