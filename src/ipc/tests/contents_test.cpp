// The strict struct contents (login, chat, permission, file-transfer records and the `FS` value)
// on both decoding routes.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "ipc/data_codec.h"
#include "ipc/tests/test_support.h"

namespace marovane::ipc {
namespace {

using testing::Accepted;
using testing::content_first;
using testing::tag_first;

const std::string kLogin =
    R"({"id":7,"is_file_transfer":true,"is_view_camera":false,"is_terminal":false,"peer_id":"123","name":"n",)"
    R"("avatar":"","authorized":true,"port_forward":"","keyboard":true,"clipboard":false,"audio":true,"file":false,)"
    R"("file_transfer_enabled":true,"restart":false,"recording":false,"block_input":false,"privacy_mode":true,)"
    R"("from_switch":false})";

// `kLogin` with one key's value replaced, or the key removed (value empty).
std::string login_with(const std::string& key, const std::string& value) {
  std::string text = kLogin;
  const auto start = text.find("\"" + key + "\":");
  auto end = text.find_first_of(",}", start);
  if (value.empty()) {
    if (text[end] == ',') ++end;
    else if (text[start - 1] == ',') return text.erase(start - 1, end - start + 1);
    return text.erase(start, end - start);
  }
  return text.replace(start, end - start, "\"" + key + "\":" + value);
}

data::Login expected_login() {
  data::Login login;
  login.id = 7;
  login.is_file_transfer = true;
  login.peer_id = "123";
  login.name = "n";
  login.authorized = true;
  login.keyboard = true;
  login.audio = true;
  login.file_transfer_enabled = true;
  login.privacy_mode = true;
  return login;
}

struct ContentCase {
  std::string variant;
  std::string content;
  std::optional<Data> expected;      // nothing: refused on both routes
  std::string direct_error = {};     // the reason on the tag-first route, when pinned
};

void check_both_routes(const ContentCase& c) {
  SCOPED_TRACE(c.variant + " " + c.content.substr(0, 120));
  for (const bool direct : {true, false}) {
    SCOPED_TRACE(direct ? "tag first" : "content first");
    const std::string frame = direct ? tag_first(c.variant, c.content) : content_first(c.variant, c.content);
    const auto result = decode_data_verbose(frame);
    if (c.expected) {
      ASSERT_TRUE(result.ok()) << result.error().text();
      EXPECT_EQ(result.value(), *c.expected);
    } else {
      EXPECT_FALSE(result.ok());
      if (direct && !c.direct_error.empty() && !result.ok()) {
        EXPECT_EQ(result.error().text(), c.direct_error);
      }
    }
  }
}

TEST(LoginAndChatContents, AreReadStrictly) {
  const std::string reordered =
      R"({"from_switch":false,"privacy_mode":true,"block_input":false,"recording":false,"restart":false,)"
      R"("file_transfer_enabled":true,"file":false,"audio":true,"clipboard":false,"keyboard":true,)"
      R"("port_forward":"","authorized":true,"avatar":"","name":"n","peer_id":"123","is_terminal":false,)"
      R"("is_view_camera":false,"is_file_transfer":true,"id":7})";
  const std::vector<ContentCase> cases = {
      {"Login", kLogin, expected_login()},
      {"Login", reordered, expected_login()},
      {"Login", login_with("id", "-2147483648"),
       [] { auto l = expected_login(); l.id = INT32_MIN; return Data(l); }()},
      {"Login", login_with("from_switch", ""), std::nullopt, "missing field `from_switch` at line 1 column 330"},
      {"Login", login_with("id", "") .replace(1, 0, R"("x":{"deep":[1,{"y":null}]},)"), std::nullopt,
       "missing field `id` at line 1 column 371"},
      {"Login", login_with("id", "2147483648"), std::nullopt,
       "invalid value: integer `2147483648`, expected i32 at line 1 column 33"},
      {"Login", login_with("id", "5.0"), std::nullopt,
       "invalid type: floating point `5.0`, expected i32 at line 1 column 26"},
      {"Login", login_with("keyboard", "1"), std::nullopt},
      {"Login", login_with("name", "null"), std::nullopt},
      {"Login", R"({"id":1,"id":2})", std::nullopt, "duplicate field `id` at line 1 column 29"},
      {"Login", "[7,true]", std::nullopt,
       "invalid type: sequence, expected struct variant Data::Login at line 1 column 17"},
      {"ChatMessage", R"({"text": "hi", "extra": [1, 2]})", data::ChatMessage{"hi"}},
      {"ChatMessage", R"({"Text":"x","text":"hi"})", data::ChatMessage{"hi"}},
      {"ChatMessage", R"(["hi"])", std::nullopt},
      {"ChatMessage", R"("hi")", std::nullopt,
       "invalid type: string \"hi\", expected struct variant Data::ChatMessage at line 1 column 27"},
      {"ChatMessage", "null", std::nullopt},
      {"ChatMessage", R"({"text": "a", "text": "b"})", std::nullopt, "duplicate field `text` at line 1 column 43"},
      {"SwitchPermission", R"({"enabled":true,"name":"clipboard"})", data::SwitchPermission{"clipboard", true}},
      {"SwitchPermission", R"({"name": "clipboard", "enabled": 1})", std::nullopt,
       "invalid type: integer `1`, expected a boolean at line 1 column 62"},
  };
  for (const auto& c : cases) check_both_routes(c);
}

TEST(FileTransferContents, AreReadStrictlyWithTheirOwnEnvelope) {
  const FS read_dir = fs::ReadDir{"/tmp", false};
  const std::string read_dir_content = R"({"dir":"/tmp","include_hidden":false})";
  const std::vector<ContentCase> cases = {
      {"FS", R"({"t":"ReadDir","c":)" + read_dir_content + "}", data::FS{read_dir}},
      {"FS", R"({"c":)" + read_dir_content + R"(,"t":"ReadDir"})", data::FS{read_dir}},
      {"FS", R"(["ReadDir",)" + read_dir_content + "]", data::FS{read_dir}},
      {"FS", R"({"x":1,"t":{"ReadDir":null},"c":)" + read_dir_content + "}", data::FS{read_dir}},
      {"FS", R"({"t":"CancelWrite"})", std::nullopt, "missing field `c` at line 1 column 33"},
      {"FS", R"({"c":{"id":1}})", std::nullopt},
      {"FS", R"({"t":"CancelWrite","c":{"id":1},"t":"CancelWrite"})", std::nullopt},
      {"FS", R"(["CancelWrite"])", std::nullopt},
      {"FS", R"({"t":"readdir","c":{}})", std::nullopt},
      {"FS", R"({"t":"ReadDir","c":["/tmp",false]})", std::nullopt,
       "invalid type: sequence, expected struct variant FS::ReadDir at line 1 column 33"},
      {"FS", R"({"t":"ReadDir","c":{"Dir":"/tmp","include_hidden":false}})", std::nullopt,
       "missing field `dir` at line 1 column 70"},
      {"FS", R"({"t":"WriteBlock","c":{"id":1,"file_num":2,"data":[],"compressed":true}})",
       data::FS{fs::WriteBlock{1, 2, {}, true}}},
      {"FS", R"({"t":"WriteBlock","c":{"id":1,"file_num":2,"data":[256],"compressed":true}})", std::nullopt,
       "invalid value: integer `256`, expected u8 at line 1 column 68"},
      {"FS", R"({"t":"WriteBlock","c":{"id":1,"file_num":2,"data":[-1],"compressed":true}})", std::nullopt},
      {"FS", R"({"t":"SendConfirm","c":[8,1]})", data::FS{fs::SendConfirm{{8, 1}}}},
      {"FS", R"({"t":"SendConfirm","c":{}})", std::nullopt},
      {"FS", R"({"t":"NewWrite","c":{"path":"p","id":1,"file_num":0,"files":[],"overwrite_detection":false,)"
             R"("total_size":18446744073709551615,"conn_id":3}})",
       data::FS{fs::NewWrite{"p", 1, 0, {}, false, UINT64_MAX, 3}}},
      {"FS", R"({"t":"NewWrite","c":{"path":"p","id":1,"file_num":0,"files":[["a",12],["b",0]],)"
             R"("overwrite_detection":true,"total_size":12,"conn_id":3}})",
       data::FS{fs::NewWrite{"p", 1, 0, {{"a", 12}, {"b", 0}}, true, 12, 3}}},
      {"FS", R"({"t":"NewWrite","c":{"path":"p","id":1,"file_num":0,"files":[["a",-1]],)"
             R"("overwrite_detection":true,"total_size":12,"conn_id":3}})", std::nullopt},
      {"FS", R"({"t":"NewWrite","c":{"path":"p"}})", std::nullopt, "missing field `id` at line 1 column 46"},
      {"FS", R"({"t":"WriteOffset","c":{"id":1,"file_num":2,"offset_blk":4294967295}})",
       data::FS{fs::WriteOffset{1, 2, UINT32_MAX}}},
      {"FS", R"({"t":"WriteOffset","c":{"id":1,"file_num":2,"offset_blk":4294967296}})", std::nullopt},
      {"FileBlockFromCM", R"({"id":1,"file_num":2,"compressed":false,"conn_id":3,"data":[1,2]})",
       data::FileBlockFromCM{1, 2, {}, false, 3}},
      {"FileDigestFromCM",
       R"({"id":1,"file_num":2,"last_modified":3,"file_size":18446744073709551615,"is_resume":true,"conn_id":4,"is_upload":true})",
       data::FileDigestFromCM{1, 2, 3, UINT64_MAX, true, 4}},
      {"FileDigestFromCM", R"({"id":1,"file_num":2,"last_modified":3,"file_size":-1,"is_resume":true,"conn_id":4})",
       std::nullopt, "invalid value: integer `-1`, expected u64 at line 1 column 81"},
      {"FileReadDone", "[1, 2, 3]", std::nullopt},
      {"ReadJobInitResult", R"({"id":1,"file_num":2,"include_hidden":false,"conn_id":3,"result":{"Ok":[1,2]}})",
       data::ReadJobInitResult{1, 2, false, 3, Outcome<Bytes>::ok({1, 2})}},
      {"AllFilesResult", R"({"id":1,"conn_id":3,"path":"/","result":{"Err":"denied"}})",
       data::AllFilesResult{1, 3, "/", Outcome<Bytes>::err("denied")}},
      {"AllFilesResult", R"({"id":1,"conn_id":3,"path":"/","result":"Ok"})", std::nullopt,
       "invalid type: unit variant, expected newtype variant at line 1 column 70"},
      {"AllFilesResult", R"({"id":1,"conn_id":3,"path":"/","result":{"Ok":[1],"Err":"x"}})", std::nullopt},
      {"AllFilesResult", R"({"id":1,"conn_id":3,"path":"/","result":{"ok":[1]}})", std::nullopt},
      {"AllFilesResult", R"({"id":1,"conn_id":3,"path":"/","result":{"Ok":[256]}})", std::nullopt},
      {"AllFilesResult", R"({"id":1,"conn_id":3,"path":"/","result":{}})", std::nullopt},
  };
  for (const auto& c : cases) check_both_routes(c);
}

// The byte string of a written block, the file list of a new write and the tag forms: the same
// results on both routes but where they are documented to differ (a string taken unvalidated
// straight from the text, a pair too long, an index as tag).
TEST(FileTransferContents, DecodeOrRefuseOnBothRoutes) {
  const std::vector<testing::RouteCase> cases = {
      {"FS", R"({"t":"WriteBlock","c":{"id":1,"file_num":2,"data":"abc","compressed":true}})", data::FS{fs::WriteBlock{1, 2, {0x61, 0x62, 0x63}, true}}},
      {"FS", R"({"t":"WriteBlock","c":{"id":1,"file_num":2,"data":"\u00e9\n","compressed":true}})", data::FS{fs::WriteBlock{1, 2, {0xC3, 0xA9, 0x0A}, true}}},
      {"FS", R"({"t":"WriteBlock","c":{"id":1,"file_num":2,"data":[],"compressed":true}})", data::FS{fs::WriteBlock{1, 2, {}, true}}},
      {"FS", R"({"t":"WriteBlock","c":{"id":1,"file_num":2,"data":"\ud800","compressed":true}})", data::FS{fs::WriteBlock{1, 2, {0xED, 0xA0, 0x80}, true}}, {}, Accepted::TagFirstOnly},
      {"FS", R"({"t":"WriteBlock","c":{"id":1,"file_num":2,"data":"\udc00\ud800x","compressed":true}})", data::FS{fs::WriteBlock{1, 2, {0xED, 0xB0, 0x80, 0xED, 0xA0, 0x80, 0x78}, true}}, {}, Accepted::TagFirstOnly},
      {"FS", R"({"t":"WriteBlock","c":{"id":1,"file_num":2,"data":5,"compressed":true}})", std::nullopt, R"(invalid type: integer `5`, expected byte array at line 1 column 65)"},
      {"FS", R"({"t":"WriteBlock","c":{"id":1,"file_num":2,"data":null,"compressed":true}})", std::nullopt, R"(invalid type: null, expected byte array at line 1 column 68)"},
      {"FS", R"({"t":"WriteBlock","c":{"id":1,"file_num":2,"data":[256],"compressed":true}})", std::nullopt, R"(invalid value: integer `256`, expected u8 at line 1 column 68)"},
      {"FS", R"({"t":"WriteBlock","c":{"id":1,"file_num":2,"data":[1.0],"compressed":true}})", std::nullopt, R"(invalid type: floating point `1.0`, expected u8 at line 1 column 68)"},
      {"FS", R"({"t":"NewWrite","c":{"path":"p","id":1,"file_num":0,"files":[],"overwrite_detection":false,"total_size":3,"conn_id":3}})", data::FS{fs::NewWrite{"p", 1, 0, {}, false, 3, 3}}},
      {"FS", R"({"t":"NewWrite","c":{"path":"p","id":1,"file_num":0,"files":[["a",1],["b",18446744073709551615]],"overwrite_detection":false,"total_size":3,"conn_id":3}})", data::FS{fs::NewWrite{"p", 1, 0, {{"a", 1}, {"b", UINT64_MAX}}, false, 3, 3}}},
      {"FS", R"({"t":"NewWrite","c":{"path":"p","id":1,"file_num":0,"files":[["a",1,2]],"overwrite_detection":false,"total_size":3,"conn_id":3}})", std::nullopt, R"(trailing characters at line 1 column 83)", Accepted::Both, R"(invalid length 3, expected 2 elements in sequence)"},
      {"FS", R"({"t":"NewWrite","c":{"path":"p","id":1,"file_num":0,"files":[["a",1,]],"overwrite_detection":false,"total_size":3,"conn_id":3}})", std::nullopt, R"(trailing comma at line 1 column 83)"},
      {"FS", R"({"t":"NewWrite","c":{"path":"p","id":1,"file_num":0,"files":["a"],"overwrite_detection":false,"total_size":3,"conn_id":3}})", std::nullopt, R"(invalid type: string "a", expected a tuple of size 2 at line 1 column 78)"},
      {"FS", R"({"t":"NewWrite","c":{"path":"p","id":1,"file_num":0,"files":[["a"]],"overwrite_detection":false,"total_size":3,"conn_id":3}})", std::nullopt, R"(invalid length 1, expected a tuple of size 2 at line 1 column 80)"},
      {"FS", R"({"t":"NewWrite","c":{"path":"p","id":1,"file_num":0,"files":[[]],"overwrite_detection":false,"total_size":3,"conn_id":3}})", std::nullopt, R"(invalid length 0, expected a tuple of size 2 at line 1 column 77)"},
      {"FS", R"({"t":"NewWrite","c":{"path":"p","id":1,"file_num":0,"files":[["a",-1]],"overwrite_detection":false,"total_size":3,"conn_id":3}})", std::nullopt, R"(invalid value: integer `-1`, expected u64 at line 1 column 82)"},
      {"FS", R"({"t":"NewWrite","c":{"path":"p","id":1,"file_num":0,"files":{"a":1},"overwrite_detection":false,"total_size":3,"conn_id":3}})", std::nullopt, R"(invalid type: map, expected a sequence at line 1 column 74)"},
      {"FS", R"({"t":"SendConfirm","c":"ab"})", std::nullopt, R"(invalid type: string "ab", expected a sequence at line 1 column 41)"},
      {"FS", R"({"t":"ReadDir","c":[1,true]})", std::nullopt, R"(invalid type: sequence, expected struct variant FS::ReadDir at line 1 column 33)"},
      {"FS", R"({"t":"ReadDir","c":null})", std::nullopt, R"(invalid type: null, expected struct variant FS::ReadDir at line 1 column 37)"},
      {"FS", R"([5,{"path":"p","id":1,"file_num":0,"files":[],"overwrite_detection":false,"total_size":3,"conn_id":3}])", data::FS{fs::NewWrite{"p", 1, 0, {}, false, 3, 3}}, {}, Accepted::ContentFirstOnly},
      {"FS", R"([18,{}])", std::nullopt, R"(invalid type: integer `18`, expected variant identifier at line 1 column 17)", Accepted::Both, R"(invalid value: integer `18`, expected variant index 0 <= i < 18)"},
      {"FS", R"({"t":"ReadDir","c":{"Dir":"x","include_hidden":true}})", std::nullopt, R"(missing field `dir` at line 1 column 66)"},
      {"FS", R"({"t":"NewWrite","c":{"path":"p"}})", std::nullopt, R"(missing field `id` at line 1 column 46)"},
      {"FS", R"({"t":"Remove","c":{}})", std::nullopt, R"(unknown variant `Remove`, expected one of `ReadEmptyDirs`, `ReadDir`, `RemoveDir`, `RemoveFile`, `CreateDir`, `NewWrite`, `CancelWrite`, `WriteBlock`, `WriteDone`, `WriteError`, `WriteOffset`, `CheckDigest`, `SendConfirm`, `Rename`, `ReadFile`, `CancelRead`, `SendConfirmForRead`, `ReadAllFiles` at line 1 column 27)"},
      // A raw control code inside the string: bytes straight from the text, a string error when kept.
      {"FS", "{\"t\":\"WriteBlock\",\"c\":{\"id\":1,\"file_num\":2,\"data\":\"a\x01\",\"compressed\":true}}",
       data::FS{fs::WriteBlock{1, 2, {0x61, 0x01}, true}}, {}, Accepted::TagFirstOnly},
  };
  for (const auto& c : cases) testing::check_routes(c);
}

// Read from a kept value, a nested enum's tag may also be the variant's index in the array form
// and the one-member tag object may hold an empty object; straight from the text it may not.
TEST(FileTransferContents, KeptValuesAllowIndexTagsOnly) {
  const std::string by_index = R"([1,{"dir":"/tmp","include_hidden":true}])";
  const std::string empty_object_tag = R"({"t":{"ReadDir":{}},"c":{"dir":"/tmp","include_hidden":true}})";
  const Data expected = data::FS{fs::ReadDir{"/tmp", true}};
  for (const auto& content : {by_index, empty_object_tag}) {
    EXPECT_EQ(decode_data(content_first("FS", content)), expected) << content;
    EXPECT_FALSE(decode_data(tag_first("FS", content)).has_value()) << content;
  }
  EXPECT_FALSE(decode_data(content_first("FS", R"([18,{}])")).has_value());
}

TEST(FileTransferContents, BlockBytesAreNotCarried) {
  const data::FileBlockFromCM block{1, 2, {9, 9, 9}, true, 3};
  const std::string frame = encode_data(block);
  EXPECT_EQ(frame, R"({"t":"FileBlockFromCM","c":{"id":1,"file_num":2,"compressed":true,"conn_id":3}})");
  EXPECT_EQ(decode_data(frame), Data(data::FileBlockFromCM{1, 2, {}, true, 3}));
  EXPECT_EQ(encode_data(data::FS{fs::SendConfirm{{8, 1}}}), R"({"t":"FS","c":{"t":"SendConfirm","c":[8,1]}})");
}

}  // namespace
}  // namespace marovane::ipc
