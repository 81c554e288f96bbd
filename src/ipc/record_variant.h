#pragma once

#include <cstddef>
#include <type_traits>
#include <utility>
#include <variant>

namespace marovane::ipc {

// A std::variant of records to derive a message family from (`Data`, `FS`). The family is then a
// class of its own: it can be declared ahead, and it declares its copy, move, destruction and
// comparison, each a switch over every record, out of line so that they are compiled once
// instead of in every file that holds a value. A record becomes a value by its place in the list
// (never by overload resolution over all records, which is slow to compile for a long list).
template <class... Records>
class RecordVariant : public std::variant<Records...> {
 public:
  using Variant = std::variant<Records...>;

  RecordVariant() = default;
  template <class Record>
    requires(std::is_same_v<Record, Records> || ...)
  RecordVariant(Record record) : Variant(std::in_place_type<Record>, std::move(record)) {}  // NOLINT: implicit
  template <std::size_t I, class... Args>
  explicit RecordVariant(std::in_place_index_t<I> index, Args&&... args)
      : Variant(index, std::forward<Args>(args)...) {}
};

}  // namespace marovane::ipc
