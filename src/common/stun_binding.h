#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "base/result.h"
#include <boost/asio/ip/udp.hpp>

// STUN Binding requests and their answers, made and read by libnice's STUN codec.
namespace marovane::common {

class StunBinding {
 public:
  StunBinding();
  ~StunBinding();
  StunBinding(const StunBinding&) = delete;
  StunBinding& operator=(const StunBinding&) = delete;

  // A new Binding request (with a SOFTWARE attribute); the answer to the latest one is awaited.
  std::vector<std::uint8_t> request();

  enum class Read { Answer, Error, NotOurs };
  struct Reading {
    Read kind = Read::NotOurs;
    boost::asio::ip::udp::endpoint mapped;  // of an answer
    std::string error;                      // of an error answer
  };
  // Reads a datagram: the mapped address of an answer to our request, an error answer, or
  // anything else (to be ignored).
  Reading read(std::span<const std::uint8_t> datagram);

 private:
  struct Agent;
  Agent* agent_;
};

}  // namespace marovane::common
