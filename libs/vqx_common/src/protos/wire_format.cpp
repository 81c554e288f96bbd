#include "protos/wire_format.h"

namespace vqx::protos::wire {

bool Reader::varint64(std::uint64_t& value) {
  std::uint64_t result = 0;
  const std::uint8_t* p = next_;
  for (int i = 0; i < 10; ++i) {
    if (p == end_) return false;
    const std::uint8_t byte = *p++;
    if (i == 9 && byte > 1) return false;
    result |= std::uint64_t{byte & 0x7Fu} << (7 * i);
    if (byte < 0x80) {
      value = result;
      next_ = p;
      return true;
    }
  }
  return false;
}

bool Reader::varint32(std::uint32_t& value) {
  std::uint64_t result = 0;
  const std::uint8_t* p = next_;
  for (int i = 0; i < 5; ++i) {
    if (p == end_) return false;
    const std::uint8_t byte = *p++;
    result |= std::uint64_t{byte & 0x7Fu} << (7 * i);
    if (byte < 0x80) {
      if (result >> 32) return false;
      value = static_cast<std::uint32_t>(result);
      next_ = p;
      return true;
    }
  }
  return false;
}

bool Reader::fixed(std::uint64_t& value, std::size_t width) {
  if (remaining() < width) return false;
  value = 0;
  for (std::size_t i = 0; i < width; ++i) value |= std::uint64_t{next_[i]} << (8 * i);
  next_ += width;
  return true;
}

bool Reader::bytes(std::size_t length, std::span<const std::uint8_t>& out) {
  if (remaining() < length) return false;
  out = {next_, length};
  next_ += length;
  return true;
}

bool Reader::skip(std::size_t length) {
  if (remaining() < length) return false;
  next_ += length;
  return true;
}

bool is_utf8(std::span<const std::uint8_t> bytes) {
  std::size_t i = 0;
  const std::size_t n = bytes.size();
  while (i < n) {
    const std::uint8_t lead = bytes[i];
    if (lead < 0x80) {
      ++i;
      continue;
    }
    std::size_t length;
    std::uint8_t low = 0x80, high = 0xBF;  // allowed range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3;
      if (lead == 0xE0) low = 0xA0;   // no overlong forms
      if (lead == 0xED) high = 0x9F;  // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4;
      if (lead == 0xF0) low = 0x90;   // no overlong forms
      if (lead == 0xF4) high = 0x8F;  // nothing above U+10FFFF
    } else {
      return false;
    }
    if (n - i < length) return false;
    if (bytes[i + 1] < low || bytes[i + 1] > high) return false;
    for (std::size_t k = 2; k < length; ++k) {
      if (bytes[i + k] < 0x80 || bytes[i + k] > 0xBF) return false;
    }
    i += length;
  }
  return true;
}

}  // namespace vqx::protos::wire
