#pragma once

// Drives the stand-in core through its C exports as the UI would, with a post function of its
// own that keeps every item per port and can refuse the posts of a port (the UI closed it).

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "generated_bridge/abi/marovane_abi.h"

namespace marovane::standin::testing {

using Json = nlohmann::ordered_json;

// A session id: its text form and its 16 bytes.
struct TestSession {
  std::string text;
  wire_uint_8_list* wire() const;
};
TestSession session(int number);

wire_uint_8_list* wireText(const std::string& text);
wire_int_32_list* wireInts(const std::vector<std::int32_t>& values);

// A message as JSON: typed byte lists become {"bytes": [...]}.
Json decode(const PortMessage* message);

// The payload of a synchronous call's result ([payload, ok] with ok true), freed after reading.
Json syncAnswer(WireSyncReturn result);

class SessionCoreTest : public ::testing::Test {
 protected:
  // Starts every test from a fresh core with this stand-in configuration (JSON text) and the
  // peers' clock under the test's hand.
  void SetUp() override;
  void TearDown() override;
  void configure(const std::string& json);

  std::int64_t newPort();
  // The stream's items so far, after everything queued was posted; then forgets them.
  std::vector<Json> takeItems(std::int64_t port);
  // Posts to the port are refused from now on.
  void closePort(std::int64_t port);
  // The answer of an asynchronous call posted to its port (waits for the worker).
  Json asyncAnswer(std::int64_t port);

  std::int64_t start(const TestSession& s, const std::string& peer);
  std::int64_t startWithDisplays(const TestSession& s, const std::string& peer, const std::vector<std::int32_t>& displays);
  void addSession(const TestSession& s, const std::string& peer, bool fileTransfer = false, bool viewCamera = false,
                  bool portForward = false, bool rdp = false, bool terminal = false);
  std::uint64_t rgbaSize(const TestSession& s, std::int32_t display);
  void nextRgba(const TestSession& s, std::int32_t display);

 private:
  std::string configPath_;
};

}  // namespace marovane::standin::testing
