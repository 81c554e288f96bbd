#pragma once

#include <sys/types.h>

#include <cstdint>
#include <optional>

#include "stream/asio.h"

#include <boost/asio/local/stream_protocol.hpp>

#include "base/byte_buffer.h"
#include "bytes_codec/bytes_codec.h"
#include "ipc/data_fwd.h"
#include "stream/io_result.h"
#include "tcp/framed_stream.h"

namespace marovane::ipc {

namespace asio = boost::asio;
using LocalSocket = asio::local::stream_protocol::socket;

// Room the read and write buffers start with; the write buffer is written out before a further
// frame is added once it holds this much.
inline constexpr std::size_t kConnectionBufferSize = 8192;

// Frames a peer may announce on the channel, as over TCP: without it one local client could
// make the daemon buffer up to the whole GiB the frame format allows.
inline constexpr std::size_t kMaxIpcFrameLength = vqx::tcp::kMaxTcpFrameLength;

// One end of a local IPC channel: a connected Unix-domain stream socket whose frames each carry
// one `Data` value as JSON. One task uses it at a time; nothing in it is shared.
class Connection {
 public:
  explicit Connection(LocalSocket socket);

  // Writes the value as one frame, after anything a cancelled send left behind. A write that
  // fails (the peer has gone, for one) closes the connection: later sends fail at once and the
  // next read gives "reset by the peer".
  asio::awaitable<vqx::stream::Status> send(const Data& value);

  // The next value; an empty optional for a frame that does not decode as `Data` (the frame is
  // consumed and the connection stays usable); "reset by the peer" once the peer has closed.
  // A frame announced above kMaxIpcFrameLength fails with "Too big packet" and closes the
  // connection; the calls after it give "reset by the peer".
  asio::awaitable<vqx::stream::IoResult<std::optional<Data>>> next();

  // next() bounded by `milliseconds`, failing with "deadline has elapsed". A partial frame
  // stays buffered for the next call.
  asio::awaitable<vqx::stream::IoResult<std::optional<Data>>> next_timeout(std::uint64_t milliseconds);

  // The peer's uid as the kernel recorded it at connect time; nullopt when it cannot be read.
  std::optional<uid_t> peer_uid() const;

  int native_handle() { return socket_.native_handle(); }
  LocalSocket& socket() { return socket_; }

 private:
  asio::awaitable<vqx::stream::Status> write_out();
  vqx::stream::Status close_after_failed_write(vqx::stream::IoError error);

  LocalSocket socket_;
  vqx::bytes_codec::BytesCodec codec_;
  vqx::ByteBuffer read_buffer_{kConnectionBufferSize};
  vqx::ByteBuffer write_buffer_{kConnectionBufferSize};
  bool end_of_stream_ = false;
  bool may_hold_frame_ = false;
  bool error_reported_ = false;
};

// The connection's texts.
inline constexpr const char* kResetByPeer = "reset by the peer";
inline constexpr const char* kBytesRemaining = "bytes remaining on stream";
inline constexpr const char* kWriteZero = "failed to write frame to transport";

}  // namespace marovane::ipc
