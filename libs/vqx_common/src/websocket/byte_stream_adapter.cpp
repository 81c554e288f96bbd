#include "websocket/byte_stream_adapter.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <vector>

#include <boost/asio/error.hpp>
#include <boost/asio/post.hpp>

namespace vqx::websocket {
namespace {

// A first buffer this large goes out alone, without a copy; below it the sequence is copied
// into one block of up to this size, so that small pieces leave in one send.
constexpr std::size_t kGatherCopyLimit = 64 * 1024;

struct Outcome {
  boost::system::error_code error;
  std::size_t count = 0;
};

boost::system::error_code error_code_of(const stream::IoError& error) {
  if (error.code()) return {error.code().value(), boost::system::system_category()};
  return asio::error::operation_aborted;
}

// Hands the outcome to the library's handler; an exception of the step (memory exhausted)
// leaves the event loop rather than passing for a result.
auto completion(ByteStreamAdapter::Completion done) {
  return [done = std::move(done)](std::exception_ptr thrown, Outcome outcome) mutable {
    if (thrown) std::rethrow_exception(thrown);
    done(outcome.error, outcome.count);
  };
}

// Up to kMaxGather buffers as one buffer sequence, held by value.
struct Pieces {
  ByteStreamAdapter::Gather parts;
  std::size_t count = 0;
  const asio::const_buffer* begin() const { return parts.data(); }
  const asio::const_buffer* end() const { return parts.data() + count; }
};

}  // namespace

struct ByteStreamAdapter::Shared {
  explicit Shared(std::unique_ptr<tcp::ByteStream> bytes) : stream(std::move(bytes)), socket(stream->direct_socket()) {}
  std::unique_ptr<tcp::ByteStream> stream;
  // The stream's own socket when it has nothing layered on it: reads and writes then go to it
  // directly, without a coroutine step and its extra turn of the event loop each.
  asio::ip::tcp::socket* socket;
  bool cancelled = false;
  bool at_end = false;  // a read saw the end: every later one reports it without asking the socket
};

ByteStreamAdapter::ByteStreamAdapter(executor_type executor, std::unique_ptr<tcp::ByteStream> bytes)
    : executor_(std::move(executor)), bytes_(std::make_shared<Shared>(std::move(bytes))) {}

void ByteStreamAdapter::cancel() {
  bytes_->cancelled = true;
  bytes_->stream->close();
}

void ByteStreamAdapter::start_read(std::shared_ptr<Shared> bytes, executor_type executor, asio::mutable_buffer into,
                                   Completion done) {
  if (bytes->socket != nullptr) {
    if (bytes->cancelled || bytes->at_end) {
      const boost::system::error_code error =
          bytes->cancelled ? boost::system::error_code(asio::error::operation_aborted) : asio::error::eof;
      asio::post(executor, [done = std::move(done), error]() mutable { done(error, 0); });
      return;
    }
    asio::ip::tcp::socket& socket = *bytes->socket;
    socket.async_read_some(into, [bytes = std::move(bytes), done = std::move(done)](
                                     boost::system::error_code error, std::size_t count) mutable {
      if (error == asio::error::eof) bytes->at_end = true;
      done(error, count);
    });
    return;
  }
  auto read = [](std::shared_ptr<Shared> shared, asio::mutable_buffer buffer) -> asio::awaitable<Outcome> {
    if (shared->cancelled) co_return Outcome{asio::error::operation_aborted, 0};
    if (buffer.size() == 0) co_return Outcome{};
    auto read = co_await shared->stream->read_some(std::span(static_cast<std::uint8_t*>(buffer.data()), buffer.size()));
    if (!read) co_return Outcome{error_code_of(read.error()), 0};
    if (*read == 0) co_return Outcome{asio::error::eof, 0};
    co_return Outcome{{}, *read};
  };
  asio::co_spawn(executor, read(std::move(bytes), into), completion(std::move(done)));
}

void ByteStreamAdapter::start_write(std::shared_ptr<Shared> bytes, executor_type executor, const Gather& parts,
                                    std::size_t count, Completion done) {
  if (bytes->socket != nullptr) {
    if (bytes->cancelled) {
      asio::post(executor, [done = std::move(done)]() mutable { done(asio::error::operation_aborted, 0); });
      return;
    }
    // The socket gathers the whole sequence into one send itself; the operation keeps its own
    // copy of the pieces.
    bytes->socket->async_write_some(Pieces{parts, count}, [bytes, done = std::move(done)](boost::system::error_code error,
                                                                          std::size_t count) mutable {
      done(error, count);
    });
    return;
  }
  const std::span<const asio::const_buffer> from(parts.data(), count);
  // One block to write: the first buffer itself when it is large or alone, else a copy of as
  // much of the sequence as fits the copy limit.
  std::vector<std::uint8_t> gathered;
  asio::const_buffer block = from.empty() ? asio::const_buffer() : from.front();
  if (from.size() > 1 && block.size() < kGatherCopyLimit) {
    for (const auto& part : from) {
      const std::size_t take = std::min(part.size(), kGatherCopyLimit - gathered.size());
      const auto* begin = static_cast<const std::uint8_t*>(part.data());
      gathered.insert(gathered.end(), begin, begin + take);
      if (gathered.size() == kGatherCopyLimit) break;
    }
    block = asio::const_buffer(gathered.data(), gathered.size());
  }
  auto write = [](std::shared_ptr<Shared> shared, asio::const_buffer buffer,
                  std::vector<std::uint8_t> keep) -> asio::awaitable<Outcome> {
    if (shared->cancelled) co_return Outcome{asio::error::operation_aborted, 0};
    if (buffer.size() == 0) co_return Outcome{};
    const std::span data(static_cast<const std::uint8_t*>(buffer.data()), buffer.size());
    auto written = co_await shared->stream->write_some(data);
    if (!written) co_return Outcome{error_code_of(written.error()), 0};
    if (*written == 0) co_return Outcome{asio::error::broken_pipe, 0};
    // Layers above the socket (a proxy's buffer) hold bytes until flushed.
    auto flushed = co_await shared->stream->flush();
    if (!flushed) co_return Outcome{error_code_of(flushed.error()), 0};
    (void)keep;
    co_return Outcome{{}, *written};
  };
  // The copy moves into the step; its bytes stay where they are, so `block` still points at them.
  asio::co_spawn(executor, write(std::move(bytes), block, std::move(gathered)), completion(std::move(done)));
}

}  // namespace vqx::websocket
