#include "proxy/buffered_stream.h"

#include <algorithm>
#include <cstring>

namespace vqx::proxy {

BufferedStream::BufferedStream(std::unique_ptr<tcp::ByteStream> inner)
    : inner_(std::move(inner)), read_buffer_(kCapacity) {
  write_buffer_.reserve(kCapacity);
}

asio::awaitable<stream::Status> BufferedStream::fill() {
  read_start_ = 0;
  read_end_ = 0;
  auto read = co_await inner_->read_some(read_buffer_);
  if (!read) co_return std::move(read).error();
  read_end_ = *read;
  co_return stream::Status();
}

asio::awaitable<stream::IoResult<std::size_t>> BufferedStream::read_some(std::span<std::uint8_t> into) {
  if (read_start_ == read_end_) {
    // Nothing buffered: a large read goes straight to the stream below.
    if (into.size() >= kCapacity) co_return co_await inner_->read_some(into);
    auto filled = co_await fill();
    if (!filled) co_return std::move(filled).error();
  }
  const std::size_t count = std::min(into.size(), read_end_ - read_start_);
  if (count > 0) std::memcpy(into.data(), read_buffer_.data() + read_start_, count);
  read_start_ += count;
  co_return count;
}

stream::IoResult<std::size_t> BufferedStream::read_available(std::span<std::uint8_t> into) {
  if (read_start_ == read_end_) return inner_->read_available(into);
  const std::size_t count = std::min(into.size(), read_end_ - read_start_);
  std::memcpy(into.data(), read_buffer_.data() + read_start_, count);
  read_start_ += count;
  return count;
}

asio::awaitable<stream::IoResult<std::size_t>> BufferedStream::read_line(std::vector<std::uint8_t>& line,
                                                                       std::size_t limit) {
  std::size_t added = 0;
  for (;;) {
    if (read_start_ == read_end_) {
      auto filled = co_await fill();
      if (!filled) co_return std::move(filled).error();
      if (read_end_ == 0) co_return added;
    }
    const auto begin = read_buffer_.begin() + static_cast<std::ptrdiff_t>(read_start_);
    const auto end = read_buffer_.begin() + static_cast<std::ptrdiff_t>(read_end_);
    const auto newline = std::find(begin, end, std::uint8_t{'\n'});
    const auto stop = newline == end ? end : newline + 1;
    line.insert(line.end(), begin, stop);
    added += static_cast<std::size_t>(stop - begin);
    read_start_ += static_cast<std::size_t>(stop - begin);
    if (newline != end || line.size() > limit) co_return added;
  }
}

asio::awaitable<stream::Status> BufferedStream::write_out() {
  std::size_t written = 0;
  while (written < write_buffer_.size()) {
    auto wrote = co_await inner_->write_some(std::span<const std::uint8_t>(write_buffer_).subspan(written));
    if (!wrote) {
      write_buffer_.erase(write_buffer_.begin(), write_buffer_.begin() + static_cast<std::ptrdiff_t>(written));
      co_return std::move(wrote).error();
    }
    if (*wrote == 0) {
      write_buffer_.erase(write_buffer_.begin(), write_buffer_.begin() + static_cast<std::ptrdiff_t>(written));
      co_return stream::IoError(stream::IoErrorKind::WriteZero, "failed to write the buffered data");
    }
    written += *wrote;
  }
  write_buffer_.clear();
  co_return stream::Status();
}

asio::awaitable<stream::IoResult<std::size_t>> BufferedStream::write_some(std::span<const std::uint8_t> bytes) {
  if (write_buffer_.size() + bytes.size() > kCapacity) {
    auto out = co_await write_out();
    if (!out) co_return std::move(out).error();
  }
  // A write as large as the buffer goes straight to the stream below.
  if (bytes.size() >= kCapacity) co_return co_await inner_->write_some(bytes);
  write_buffer_.insert(write_buffer_.end(), bytes.begin(), bytes.end());
  co_return bytes.size();
}

asio::awaitable<stream::Status> BufferedStream::flush() {
  auto out = co_await write_out();
  if (!out) co_return out;
  co_return co_await inner_->flush();
}

}  // namespace vqx::proxy
