// A client record as the core sends it, and the list the connection manager keeps of them.

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>

#include "models/server_model/client_list_model.h"
#include "testing/model_signal_log.h"

namespace marovane::ui::testing {
namespace {

using Json = nlohmann::json;
using namespace Qt::StringLiterals;

Json fullRecord() {
  return Json::parse(R"({"id": 7, "authorized": false, "is_file_transfer": false, "is_view_camera": false,
    "is_terminal": false, "port_forward": "", "name": "Alice", "avatar": "", "peer_id": "123456789",
    "keyboard": true, "clipboard": true, "audio": false, "file": true, "restart": false, "recording": true,
    "block_input": false, "privacy_mode": true, "disconnected": false, "from_switch": false,
    "in_voice_call": false, "incoming_voice_call": true})");
}

TEST(ClientTest, RecordsDecodeWithTheirOptionalKeysAndFailWholeOtherwise) {
  struct Case {
    const char* what;
    std::vector<std::string> removed;
    std::optional<std::pair<std::string, Json>> replaced;
    bool decodes;
  };
  const Case cases[] = {
      {"every key", {}, std::nullopt, true},
      {"without avatar, is_terminal and privacy_mode", {"avatar", "is_terminal", "privacy_mode"}, std::nullopt, true},
      {"a null avatar", {}, std::pair{std::string("avatar"), Json()}, true},
      {"without name", {"name"}, std::nullopt, false},
      {"without peer_id", {"peer_id"}, std::nullopt, false},
      {"without disconnected", {"disconnected"}, std::nullopt, false},
      {"an id as text", {}, std::pair{std::string("id"), Json("7")}, false},
      {"a permission as text", {}, std::pair{std::string("keyboard"), Json("true")}, false},
      {"an avatar as a number", {}, std::pair{std::string("avatar"), Json(3)}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Json record = fullRecord();
    for (const std::string& key : c.removed) record.erase(key);
    if (c.replaced) record[c.replaced->first] = c.replaced->second;
    std::string error;
    const std::optional<Client> client = Client::fromJson(record, &error);
    EXPECT_EQ(client.has_value(), c.decodes) << error;
    if (client && !c.removed.empty()) {
      EXPECT_EQ(client->avatar, QString());
      EXPECT_FALSE(client->isTerminal);
      EXPECT_FALSE(client->privacyMode);
    }
  }
  EXPECT_FALSE(Client::fromText("{not json").has_value());
}

TEST(ClientTest, WritingGivesAll21KeysInOrderAndReadsBackTheSame) {
  const std::optional<Client> client = Client::fromJson(fullRecord());
  ASSERT_TRUE(client);
  EXPECT_EQ(client->name, u"Alice"_s);
  EXPECT_TRUE(client->incomingVoiceCall);
  const nlohmann::ordered_json written = client->toJson();
  std::vector<std::string> keys;
  for (const auto& [key, value] : written.items()) keys.push_back(key);
  const std::vector<std::string> order = {"id", "authorized", "is_file_transfer", "is_view_camera", "is_terminal",
                                          "port_forward", "name", "avatar", "peer_id", "keyboard", "clipboard",
                                          "audio", "file", "restart", "recording", "block_input", "privacy_mode",
                                          "disconnected", "from_switch", "in_voice_call", "incoming_voice_call"};
  EXPECT_EQ(keys, order);
  EXPECT_TRUE(written["id"].is_number_integer());
  Client unread = *client;
  unread.unreadCount = 4;
  EXPECT_EQ(Client::fromText(unread.toJson().dump()), client) << "the unread count is not written";
}

TEST(ClientTest, TheKindFollowsTheFirstFlagThatIsSet) {
  struct Case {
    Json changes;
    ClientType type;
  };
  const Case cases[] = {
      {Json::object(), ClientType::remote},
      {{{"is_file_transfer", true}, {"is_view_camera", true}}, ClientType::file},
      {{{"is_view_camera", true}, {"is_terminal", true}}, ClientType::camera},
      {{{"is_terminal", true}, {"port_forward", "localhost:3389"}}, ClientType::terminal},
      {{{"port_forward", "localhost:3389"}}, ClientType::portForward},
  };
  for (const Case& c : cases) {
    Json record = fullRecord();
    for (const auto& [key, value] : c.changes.items()) record[key] = value;
    const std::optional<Client> client = Client::fromJson(record);
    ASSERT_TRUE(client);
    EXPECT_EQ(clientTypeText(client->type()), clientTypeText(c.type)) << c.changes.dump();
  }
}

TEST(ClientListModelTest, EachChangeReportsItsRowWithTheRolesItTouched) {
  ClientListModel model;
  QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
  ModelSignalLog log(model);
  Client alice = *Client::fromJson(fullRecord());
  Client bob = alice;
  bob.id = 8;
  bob.name = u"Bob"_s;
  model.append(alice);
  model.append(bob);
  EXPECT_EQ(log.take(), (QStringList{u"insert 0"_s, u"insert 1"_s}));

  model.changeById(8, [](Client& client) { client.authorized = true; });
  EXPECT_EQ(log.take(), QStringList{u"change 1 authorized"_s});
  model.change(0, [](Client& client) {
    client.keyboard = false;
    client.inVoiceCall = true;
  });
  EXPECT_EQ(log.take(), QStringList{u"change 0 permissions+voiceCall"_s});
  EXPECT_TRUE(model.setUnreadCount(7, 2));
  EXPECT_EQ(log.take(), QStringList{u"change 0 unreadCount"_s});
  // Nothing that differs, nothing reported; an unknown id changes nothing.
  model.setUnreadCount(7, 2);
  EXPECT_FALSE(model.setUnreadCount(99, 1));
  EXPECT_EQ(log.take(), QStringList());
  EXPECT_EQ(model.indexOfPeerId(u"123456789"_s), 0);
  model.removeAt(0);
  EXPECT_EQ(log.take(), QStringList{u"remove 0"_s});
  EXPECT_EQ(model.byId(8)->name, u"Bob"_s);
}

}  // namespace
}  // namespace marovane::ui::testing
