#pragma once

#include <cstdint>
#include <span>
#include <type_traits>
#include <utility>
#include <variant>

#include "base/result.h"
#include "protos/field_table.h"
#include "protos/other_records.h"
#include "protos/rendezvous_records.h"

namespace vqx::protos {

// The record carried as the payload of every frame to a rendezvous server: a choice of one
// record, named by its field number, plus whatever fields the decoder did not recognise.
struct RendezvousEnvelope {
  using Message = std::variant<std::monostate,  //
                               OneofMember<6, RendezvousMessage06>, OneofMember<7, RendezvousMessage07>,
                               OneofMember<8, RendezvousMessage08>, OneofMember<9, RendezvousMessage09>,
                               OneofMember<10, RendezvousMessage10>, OneofMember<11, RendezvousMessage11>,
                               OneofMember<12, RendezvousMessage12>, OneofMember<13, RendezvousMessage13>,
                               OneofMember<14, RendezvousMessage14>, OneofMember<15, RendezvousMessage15>,
                               OneofMember<16, RendezvousMessage16>, OneofMember<17, WrappedString>,
                               OneofMember<18, RendezvousMessage18>, OneofMember<19, RendezvousMessage19>,
                               OneofMember<20, NatTestRequest>, OneofMember<21, NatTestResponse>,
                               OneofMember<22, RendezvousMessage22>, OneofMember<23, RendezvousMessage23>,
                               OneofMember<24, RendezvousMessage24>, OneofMember<25, KeyExchange>,
                               OneofMember<26, WrappedString>, OneofMember<27, HttpProxyRequest>,
                               OneofMember<28, HttpProxyResponse>, OneofMember<29, RendezvousMessage29>>;

  Message message;
  UnknownFields unknown_fields;

  RendezvousEnvelope() = default;
  // An envelope holding this record, for the record types that fill a single alternative.
  template <class R>
    requires(!std::is_same_v<std::decay_t<R>, RendezvousEnvelope>)
  explicit RendezvousEnvelope(R&& record) {
    set(std::forward<R>(record));
  }

  // The field number of the alternative held, 0 when none.
  std::uint32_t alternative() const;

  // The record of alternative `Number`, or null when another (or none) is held.
  template <std::uint32_t Number>
  auto* get_field() {
    return alternative_pointer<Number, 1>(*this);
  }
  template <std::uint32_t Number>
  const auto* get_field() const {
    return alternative_pointer<Number, 1>(*this);
  }
  // The record held, for a record type that fills a single alternative.
  template <class R>
  R* get() {
    return get_field<number_of<R>()>();
  }
  template <class R>
  const R* get() const {
    return get_field<number_of<R>()>();
  }

  // Replaces the alternative held.
  template <std::uint32_t Number, class R>
  void set_field(R&& record) {
    message.emplace<index_of<Number, 1>()>(typename std::variant_alternative_t<index_of<Number, 1>(), Message>{
        std::forward<R>(record)});
  }
  template <class R>
  void set(R&& record) {
    set_field<number_of<std::decay_t<R>>()>(std::forward<R>(record));
  }

  // Decodes one complete frame payload; on failure no envelope, partial or otherwise.
  static vqx::Result<RendezvousEnvelope, DecodeError> merge_from(std::span<const std::uint8_t> bytes);
  Bytes write_to_bytes() const;

  bool operator==(const RendezvousEnvelope&) const = default;

 private:
  template <std::uint32_t Number, std::size_t I>
  static consteval std::size_t index_of() {
    static_assert(I < std::variant_size_v<Message>, "the envelope has no alternative with this number");
    if constexpr (std::variant_alternative_t<I, Message>::number == Number) {
      return I;
    } else {
      return index_of<Number, I + 1>();
    }
  }

  // The field number of the one alternative that carries an R.
  template <class R>
  static consteval std::uint32_t number_of() {
    std::uint32_t number = 0;
    int count = 0;
    [&]<std::size_t... I>(std::index_sequence<I...>) {
      auto visit = [&]<std::size_t Index>() {
        using M = std::variant_alternative_t<Index + 1, Message>;
        if (std::is_same_v<typename M::Type, R>) {
          number = M::number;
          ++count;
        }
      };
      (visit.template operator()<I>(), ...);
    }(std::make_index_sequence<std::variant_size_v<Message> - 1>{});
    if (count != 1) throw "the record type fills no alternative, or several: name its field number";
    return number;
  }

  template <std::uint32_t Number, std::size_t I, class Self>
  static auto* alternative_pointer(Self& self) {
    constexpr std::size_t index = index_of<Number, I>();
    auto* member = std::get_if<index>(&self.message);
    return member ? &member->value : nullptr;
  }
};

template <>
struct RecordTable<RendezvousEnvelope> {
  static constexpr auto fields = std::make_tuple(oneof(&RendezvousEnvelope::message));
};

}  // namespace vqx::protos
