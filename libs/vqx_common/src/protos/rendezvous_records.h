#pragma once

// The records of the rendezvous protocol that the daemon builds or reads. Each owns its values
// and keeps the fields it did not recognise, so that writing it back loses nothing.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "protos/field_table.h"

namespace vqx::protos {

struct NatTestRequest {
  std::int32_t serial = 0;  // the configuration serial number
  UnknownFields unknown_fields;
  bool operator==(const NatTestRequest&) const = default;
};

struct RendezvousMessage14 {
  std::int32_t field1 = 0;
  std::vector<std::string> field2;
  UnknownFields unknown_fields;
  bool operator==(const RendezvousMessage14&) const = default;
};

struct NatTestResponse {
  std::int32_t port = 0;  // where the server saw the request come from
  std::optional<RendezvousMessage14> field2;
  UnknownFields unknown_fields;
  bool operator==(const NatTestResponse&) const = default;
};

struct KeyExchange {
  std::vector<Bytes> keys;    // the server's signed key, or our public key and the sealed session key
  std::uint32_t version = 0;  // the key-exchange version
  Bytes signed_params;        // from the server: its version and public key, signed
  UnknownFields unknown_fields;
  bool operator==(const KeyExchange&) const = default;
};

struct HttpHeader {
  std::string name;
  std::string value;
  UnknownFields unknown_fields;
  bool operator==(const HttpHeader&) const = default;
};

struct HttpProxyRequest {
  std::string method;
  std::string path;
  std::vector<HttpHeader> headers;
  Bytes body;
  UnknownFields unknown_fields;
  bool operator==(const HttpProxyRequest&) const = default;
};

struct HttpProxyResponse {
  std::int32_t status = 0;
  std::vector<HttpHeader> headers;
  Bytes body;
  std::string error;  // when not empty, the request failed with this text
  UnknownFields unknown_fields;
  bool operator==(const HttpProxyResponse&) const = default;
};

template <>
struct RecordTable<NatTestRequest> {
  static constexpr auto fields = std::make_tuple(field(1, &NatTestRequest::serial));
};
template <>
struct RecordTable<RendezvousMessage14> {
  static constexpr auto fields =
      std::make_tuple(field(1, &RendezvousMessage14::field1), field(2, &RendezvousMessage14::field2));
};
template <>
struct RecordTable<NatTestResponse> {
  static constexpr auto fields = std::make_tuple(field(1, &NatTestResponse::port), field(2, &NatTestResponse::field2));
};
template <>
struct RecordTable<KeyExchange> {
  static constexpr auto fields = std::make_tuple(field(1, &KeyExchange::keys), field(2, &KeyExchange::version),
                                                 field(3, &KeyExchange::signed_params));
};
template <>
struct RecordTable<HttpHeader> {
  static constexpr auto fields = std::make_tuple(field(1, &HttpHeader::name), field(2, &HttpHeader::value));
};
template <>
struct RecordTable<HttpProxyRequest> {
  static constexpr auto fields =
      std::make_tuple(field(1, &HttpProxyRequest::method), field(2, &HttpProxyRequest::path),
                      field(3, &HttpProxyRequest::headers), field(4, &HttpProxyRequest::body));
};
template <>
struct RecordTable<HttpProxyResponse> {
  static constexpr auto fields =
      std::make_tuple(field(1, &HttpProxyResponse::status), field(2, &HttpProxyResponse::headers),
                      field(3, &HttpProxyResponse::body), field(4, &HttpProxyResponse::error));
};

}  // namespace vqx::protos
