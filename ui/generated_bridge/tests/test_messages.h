#pragma once

#include <cstdint>
#include <deque>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "generated_bridge/abi/marovane_abi.h"

namespace marovane::bridge::testing {

// Builds core message records for tests and keeps them alive until it is destroyed.
class MessageArena {
 public:
  PortMessage* null() { return add(MV_PORT_NULL); }
  PortMessage* boolean(bool value) {
    PortMessage* m = add(MV_PORT_BOOL);
    m->value.flag = value ? 1 : 0;
    return m;
  }
  PortMessage* i32(std::int32_t value) {
    PortMessage* m = add(MV_PORT_INT32);
    m->value.int32 = value;
    return m;
  }
  PortMessage* i64(std::int64_t value) {
    PortMessage* m = add(MV_PORT_INT64);
    m->value.int64 = value;
    return m;
  }
  PortMessage* real(double value) {
    PortMessage* m = add(MV_PORT_DOUBLE);
    m->value.real = value;
    return m;
  }
  PortMessage* text(const std::string& value) {
    texts_.push_back(value);
    PortMessage* m = add(MV_PORT_STRING);
    m->value.text = texts_.back().c_str();
    return m;
  }
  PortMessage* list(std::initializer_list<PortMessage*> items) {
    lists_.emplace_back(items);
    PortMessage* m = add(MV_PORT_LIST);
    m->value.list.count = static_cast<std::int64_t>(items.size());
    m->value.list.items = lists_.back().data();
    return m;
  }
  // A typed list (kind 7) over the given bytes, which the caller keeps alive.
  PortMessage* typed(std::int32_t element, std::int64_t count, const void* data) {
    PortMessage* m = add(MV_PORT_TYPED_LIST);
    m->value.typed.element = element;
    m->value.typed.count = count;
    m->value.typed.data = data;
    return m;
  }
  PortMessage* bytes(std::vector<std::uint8_t> values) {
    buffers_.push_back(std::move(values));
    return typed(MV_ELEMENT_UINT8, static_cast<std::int64_t>(buffers_.back().size()), buffers_.back().data());
  }
  PortMessage* external(std::int32_t element, std::int64_t count, void* data, void* peer, MarovaneReleaseFn release) {
    PortMessage* m = add(MV_PORT_EXTERNAL_TYPED_LIST);
    m->value.external = {element, count, data, peer, release};
    return m;
  }
  PortMessage* raw(std::int32_t kind) { return add(kind); }

 private:
  PortMessage* add(std::int32_t kind) {
    nodes_.push_back(std::make_unique<PortMessage>());
    nodes_.back()->kind = kind;
    return nodes_.back().get();
  }

  std::vector<std::unique_ptr<PortMessage>> nodes_;
  std::deque<std::string> texts_;
  std::deque<std::vector<PortMessage*>> lists_;
  std::deque<std::vector<std::uint8_t>> buffers_;
};

}  // namespace marovane::bridge::testing
