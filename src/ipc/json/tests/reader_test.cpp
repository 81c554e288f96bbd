// The shared JSON reader and writer: what a kept value reads and writes back as, and the exact
// texts and positions of the reader's own failures.
#include <gtest/gtest.h>

#include <string>

#include "ipc/json/buffered_value.h"
#include "ipc/json/capture.h"
#include "ipc/json/reader.h"
#include "ipc/json/writer.h"

namespace marovane::ipc::json {
namespace {

// The value read whole and written back compactly, or the failure's text.
std::string round_trip(std::string_view text) {
  auto result = capture([&] {
    Reader reader(text);
    BufferedValue value = buffer_json_value(reader);
    reader.finish();
    return value;
  });
  if (!result) return "error: " + result.error().text();
  Writer writer;
  write_buffered(writer, result.value());
  return writer.take();
}

TEST(JsonReader, ReadsValuesAndReportsFailuresWithTheirPosition) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      // Kept values keep key order and repeated keys; numbers keep their kind.
      {R"( { "b" : 1 , "a" : [ true , null ] , "b" : -2 } )", R"({"b":1,"a":[true,null],"b":-2})"},
      {"[18446744073709551615,-9223372036854775808,18446744073709551616,1.0,1E2,-0]",
       "[18446744073709551615,-9223372036854775808,1.8446744073709552e19,1.0,100.0,0]"},
      {"[0.1,1e-7,123456789.5,1e16,1e15,5e-324,1e-400]",
       "[0.1,1e-7,123456789.5,1e16,1000000000000000.0,5e-324,0.0]"},
      {R"("\ud83d\ude00\u00e9\/\b\f\n\r\t\"\\\u0000")", "\"\xf0\x9f\x98\x80\xc3\xa9/\\b\\f\\n\\r\\t\\\"\\\\\\u0000\""},
      // Syntax failures: line from 1, column of the last character read (of the next one for a
      // failure found by looking ahead).
      {"", "error: EOF while parsing a value at line 1 column 0"},
      {"[1,\n 2,\n x]", "error: expected value at line 3 column 2"},
      {"[1 2]", "error: expected `,` or `]` at line 1 column 4"},
      {R"({"a" 1})", "error: expected `:` at line 1 column 6"},
      {R"({"a":1 "b":2})", "error: expected `,` or `}` at line 1 column 8"},
      {R"({"a":1,})", "error: trailing comma at line 1 column 8"},
      {"[1,]", "error: trailing comma at line 1 column 4"},
      {"{1:2}", "error: key must be a string at line 1 column 2"},
      {"[1", "error: EOF while parsing a list at line 1 column 2"},
      {R"({"a":1)", "error: EOF while parsing an object at line 1 column 6"},
      {R"("abc)", "error: EOF while parsing a string at line 1 column 4"},
      {"\"a\nb\"", "error: control character (\\u0000-\\u001F) found while parsing a string at line 2 column 0"},
      {R"("\x")", "error: invalid escape at line 1 column 3"},
      {R"("\u12G4")", "error: invalid escape at line 1 column 7"},
      {R"("\ud83d")", "error: unexpected end of hex escape at line 1 column 8"},
      {R"("\udc00")", "error: lone leading surrogate in hex escape at line 1 column 7"},
      {"01", "error: invalid number at line 1 column 2"},
      {"1.", "error: EOF while parsing a value at line 1 column 2"},
      {"1.e5", "error: invalid number at line 1 column 3"},
      {"-x", "error: invalid number at line 1 column 2"},
      {"1e400", "error: number out of range at line 1 column 5"},
      {"nul", "error: EOF while parsing a value at line 1 column 3"},
      {"trUe", "error: expected ident at line 1 column 3"},
      {"1 2", "error: trailing characters at line 1 column 3"},
  };
  for (const auto& [input, expected] : cases) EXPECT_EQ(round_trip(input), expected) << input;
}

TEST(JsonReader, NestingLimitCountsKeptValuesButNotSkippedOnes) {
  const std::string deep = std::string(127, '[') + std::string(127, ']');
  const std::string deeper = "[" + deep + "]";
  EXPECT_EQ(round_trip(deep), deep);
  EXPECT_EQ(round_trip(deeper), "error: recursion limit exceeded at line 1 column 128");

  const std::string skipped = "[" + deeper + ",1]" + std::string(300, '[');
  Reader reader(skipped);
  EXPECT_NO_THROW(reader.ignore_value());
  EXPECT_EQ(reader.index(), deeper.size() + 4);
}

TEST(JsonWriter, EscapesOnlyWhatJsonRequires) {
  Writer writer;
  writer.begin_object();
  writer.key("k\"");
  writer.begin_array();
  writer.string(std::string("\x00\x1f\x7f\xe2\x80\xa8/", 7));
  writer.integer(-5);
  writer.floating(2.0);
  writer.begin_object();
  writer.end_object();
  writer.end_array();
  writer.key("n");
  writer.null();
  writer.end_object();
  EXPECT_EQ(writer.take(), "{\"k\\\"\":[\"\\u0000\\u001f\x7f\xe2\x80\xa8/\",-5,2.0,{}],\"n\":null}");
}

}  // namespace
}  // namespace marovane::ipc::json
