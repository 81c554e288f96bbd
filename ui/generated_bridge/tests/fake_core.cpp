#include "fake_core.h"

#include <cstring>

namespace marovane::bridge::testing {

namespace {

FakeCore* g_current = nullptr;

void storePost(MarovanePostFn post) { FakeCore::current().storedPost = post; }

void freeSyncReturn(WireSyncReturn record) { ++FakeCore::current().frees[record]; }

wire_uint_8_list* newBytes(std::int32_t count) {
  auto& record = FakeCore::current().byteRecords.emplace_back();
  record.buffer.resize(std::size_t(count) + 1);
  record.record = {record.buffer.data(), count};
  return &record.record;
}

wire_int_32_list* newInts(std::int32_t count) {
  auto& record = FakeCore::current().intRecords.emplace_back();
  record.buffer.resize(std::size_t(count) + 2);
  auto* start = record.buffer.data();
  if (FakeCore::current().misalignInt32Buffers) {
    start = reinterpret_cast<std::int32_t*>(reinterpret_cast<char*>(start) + 1);
  }
  record.record = {start, count};
  return &record.record;
}

wire_StringList* newTexts(std::int32_t count) {
  auto& record = FakeCore::current().textListRecords.emplace_back();
  record.items.resize(std::size_t(count) + 1);
  record.record = {record.items.data(), count};
  return &record.record;
}

}  // namespace

FakeCore::FakeCore() {
  g_current = this;
  define("store_post_cobject", &storePost);
  define("free_WireSyncReturn", &freeSyncReturn);
  define("new_uint_8_list_0", &newBytes);
  define("new_int_32_list_0", &newInts);
  define("new_StringList_0", &newTexts);
}

FakeCore::~FakeCore() { g_current = nullptr; }

FakeCore& FakeCore::current() { return *g_current; }

MarovaneWire::Resolver FakeCore::resolver() {
  return [this](const char* name) -> void* {
    ++lookups_[name];
    auto it = exports_.find(name);
    return it == exports_.end() ? nullptr : it->second;
  };
}

int FakeCore::lookups(const std::string& name) const {
  auto it = lookups_.find(name);
  return it == lookups_.end() ? 0 : it->second;
}

}  // namespace marovane::bridge::testing
