#include "base/byte_buffer.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <utility>

namespace vqx {
namespace {

// Shares a splitting buffer takes at once: one atomic increment per this many frames.
constexpr std::size_t kSharesPerBatch = 64;

}  // namespace

ByteBuffer::ByteBuffer(std::size_t capacity) {
  if (capacity == 0) return;
  block_ = new (::operator new(sizeof(Block) + capacity)) Block{{1}, capacity};
  capacity_ = capacity;
}

ByteBuffer::ByteBuffer(const ByteBuffer& other) noexcept
    : block_(other.block_), offset_(other.offset_), size_(other.size_), capacity_(other.capacity_) {
  if (block_) block_->owners.fetch_add(1, std::memory_order_relaxed);
}

ByteBuffer& ByteBuffer::operator=(const ByteBuffer& other) noexcept {
  if (this != &other) *this = ByteBuffer(other);
  return *this;
}

ByteBuffer& ByteBuffer::operator=(ByteBuffer&& other) noexcept {
  if (this == &other) return *this;
  if (block_) release();
  block_ = std::exchange(other.block_, nullptr);
  offset_ = std::exchange(other.offset_, 0);
  size_ = std::exchange(other.size_, 0);
  capacity_ = std::exchange(other.capacity_, 0);
  held_shares_ = std::exchange(other.held_shares_, 0);
  return *this;
}

void ByteBuffer::release() noexcept {
  // The last owner frees without an atomic write: nobody else can see the block any more.
  const std::size_t shares = 1 + held_shares_;
  if (sole_owner() || block_->owners.fetch_sub(shares, std::memory_order_acq_rel) == shares) {
    block_->~Block();
    ::operator delete(block_);
  }
  block_ = nullptr;
  held_shares_ = 0;
}

ByteBuffer ByteBuffer::copy_of(std::span<const std::uint8_t> bytes) {
  ByteBuffer buffer(bytes.size());
  buffer.append(bytes);
  return buffer;
}

void ByteBuffer::make_room(std::size_t additional) {
  // Sole owner of a block with enough room in front: slide the held bytes down instead of
  // allocating, but only when they are no longer than the gap, so the copy stays amortised.
  if (block_ && sole_owner() && block_->size - size_ >= additional && offset_ >= size_) {
    std::memmove(base(), data(), size_);
    rewind();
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

void ByteBuffer::take_shares() {
  block_->owners.fetch_add(kSharesPerBatch, std::memory_order_relaxed);
  held_shares_ = kSharesPerBatch;
}

bool ByteBuffer::operator==(std::span<const std::uint8_t> other) const {
  return size_ == other.size() && (size_ == 0 || std::memcmp(data(), other.data(), size_) == 0);
}

}  // namespace vqx
