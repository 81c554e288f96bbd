#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "generated_bridge/abi/marovane_abi.h"
#include "generated_bridge/marovane_wire.h"

namespace marovane::bridge::testing {

// A core library in the test's own memory: an export table that a MarovaneWire resolves through,
// with the record allocators, the post-function store and free_WireSyncReturn built in. Tests add
// the wire_ exports they need (the generic recorders below, or functions of their own). One
// FakeCore exists at a time; the fake exports reach it through current().
class FakeCore {
 public:
  FakeCore();
  ~FakeCore();
  FakeCore(const FakeCore&) = delete;
  FakeCore& operator=(const FakeCore&) = delete;

  static FakeCore& current();

  // The resolver of a MarovaneWire over this table; it counts every lookup.
  MarovaneWire::Resolver resolver();
  template <typename Fn>
  void define(const std::string& name, Fn* function) {
    exports_[name] = reinterpret_cast<void*>(function);
  }
  void remove(const std::string& name) { exports_.erase(name); }
  int lookups(const std::string& name) const;

  // Generic exports: an asynchronous one records its port; a synchronous one answers syncAnswer.
  template <typename... Args>
  static void recordPort(std::int64_t port, Args...) {
    current().ports.push_back(port);
  }
  template <typename... Args>
  static WireSyncReturn answerSync(Args...) {
    ++current().syncCalls;
    return current().syncAnswer;
  }

  // Posts through the post function that the bridge stored.
  bool post(std::int64_t port, PortMessage* message) const { return storedPost(port, message); }

  struct ByteRecord {
    wire_uint_8_list record{};
    std::vector<std::uint8_t> buffer;
    std::vector<std::uint8_t> bytes() const { return {record.ptr, record.ptr + record.len}; }
  };
  struct IntRecord {
    wire_int_32_list record{};
    std::vector<std::int32_t> buffer;
  };
  struct TextListRecord {
    wire_StringList record{};
    std::vector<wire_uint_8_list*> items;
  };

  MarovanePostFn storedPost = nullptr;
  std::vector<std::int64_t> ports;
  int syncCalls = 0;
  WireSyncReturn syncAnswer = nullptr;
  std::map<const PortMessage*, int> frees;  // free_WireSyncReturn calls per record
  bool misalignInt32Buffers = false;
  std::deque<ByteRecord> byteRecords;
  std::deque<IntRecord> intRecords;
  std::deque<TextListRecord> textListRecords;

 private:
  std::map<std::string, void*> exports_;
  std::map<std::string, int> lookups_;
};

}  // namespace marovane::bridge::testing
