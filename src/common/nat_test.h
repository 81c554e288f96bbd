#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "base/result.h"
#include "protos/rendezvous_envelope.h"
#include "stream/asio.h"
#include "stream/transport_stream.h"

// The NAT-type test: two TCP connections, one after the other, from the same local address
// and port to two ports of the rendezvous server; the same public port both times makes the NAT
// ASYMMETRIC, two different ports SYMMETRIC. The result is stored as Config2.nat_type.
namespace marovane::common {

namespace asio = boost::asio;

// No proxy is configured and "allow-websocket" is not exactly "Y".
bool is_direct_connection_mode();

// Calls `start` when the connection mode is no longer `before`.
void retest_nat_if_mode_changed(bool before, const std::function<void()>& start);

// Starts the public IPv6 probe and then the test, each on a detached thread; returns at once.
void start_nat_type_test();

// The test thread's body: one test loop at a time in the process; without a direct connection
// it stores SYMMETRIC at once; else it tries until a type is known, waiting 1, 3, 7 ... s (at
// most 300 s) between attempts on the process clock.
void run_nat_type_test();

// The two targets of an attempt: the rendezvous server, and the same host one port lower.
std::array<std::string, 2> nat_test_targets(const std::string& server);

// One attempt: true when a type was found and stored, false when none could be, an error when
// a connection or send failed.
asio::awaitable<vqx::Result<bool, std::string>> test_nat_type_once();

// The answer to a NAT test on `stream`: at most two frames read, a KeyExchange skipped; none on
// a time-out (18,000 ms without one), a closed stream or an undecodable frame.
asio::awaitable<std::optional<vqx::protos::RendezvousEnvelope>> read_nat_test_reply(
    vqx::stream::TransportStream& stream, std::optional<std::uint64_t> timeout_ms);

// A duration as the log writes it: "2.304s", "850ms", "12.5µs", "7ns".
std::string duration_text(std::chrono::nanoseconds duration);

// Whether a test loop runs now (tests only).
bool nat_test_running();

}  // namespace marovane::common
