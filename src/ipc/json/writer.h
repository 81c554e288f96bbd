#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace marovane::ipc::json {

// Writes compact JSON (no blanks anywhere), placing the commas itself. Strings escape the
// quotation mark, the reverse solidus and the control characters below 0x20 (\b \t \n \f \r,
// else \u00 and two lower-case hex digits); everything else is copied as UTF-8.
class Writer {
 public:
  void null();
  void boolean(bool value);
  void integer(std::int64_t value);
  void unsigned_integer(std::uint64_t value);
  // The shortest text of a finite double (see format_double). JSON cannot spell a NaN or an
  // infinity: they come out as null.
  void floating(double value);
  // A finite 32-bit float (see format_float); the caller refuses the others.
  void float32(float value);
  void string(std::string_view value);

  void begin_array();
  void end_array();
  void begin_object();
  void key(std::string_view name);
  void end_object();

  const std::string& text() const { return out_; }
  std::string take() { return std::move(out_); }

 private:
  void before_value();
  void write_quoted(std::string_view value);

  std::string out_;
  // One entry per open container: whether it already holds a member.
  std::vector<bool> has_member_;
  bool after_key_ = false;
};

}  // namespace marovane::ipc::json
