// The rules of the connection-manager window that need no widget: the widths of its columns,
// the buttons and the permission tiles a client gets, and the lines of its header.

#include <gtest/gtest.h>

#include "desktop/pages/server_page/cm_rules.h"

namespace marovane::ui::testing {
namespace {

using namespace Qt::StringLiterals;

Client client(bool authorized, bool disconnected = false) {
  Client c;
  c.id = 7;
  c.name = u"Alice"_s;
  c.peerId = u"123456789"_s;
  c.authorized = authorized;
  c.disconnected = disconnected;
  return c;
}

TEST(CmRulesTest, TheCardsGiveWayNearTheTwoWindowWidthsAndTheSidePageTakesTheRest) {
  struct Case {
    int available;
    int cards;
    int side;
  };
  const Case cases[] = {
      {300, 300, 0},  {290, 290, 0},   {250, 250, 0},   {249, 300, 0}, {200, 300, 0},
      {700, 300, 400}, {680, 280, 400}, {650, 250, 400}, {649, 300, 349}, {800, 300, 500},
      {301, 300, 1},
  };
  for (const Case& c : cases) {
    const CmPageWidths widths = cmPageWidths(c.available);
    EXPECT_EQ(widths.cards, c.cards) << c.available;
    EXPECT_EQ(widths.sidePage, c.side) << c.available;
  }
}

TEST(CmRulesTest, TheButtonsFollowTheClientsStateAndTheBuild) {
  using B = CmButton;
  CmPanelFacts elevating;
  elevating.canElevate = true;
  elevating.showElevation = true;
  CmPanelFacts byPassword;
  byPassword.approveMode = u"password"_s;
  byPassword.canElevate = true;
  byPassword.showElevation = true;
  CmPanelFacts noAudio;
  noAudio.audioDisabled = true;
  CmPanelFacts hidden = elevating;
  hidden.hideElevateButton = true;
  Client calling = client(true);
  calling.inVoiceCall = true;
  calling.incomingVoiceCall = true;
  calling.fromSwitch = true;
  Client fileRequest = client(false);
  fileRequest.isFileTransfer = true;
  struct Case {
    const char* what;
    Client client;
    CmPanelFacts facts;
    std::vector<CmButton> buttons;
  };
  const std::vector<Case> cases = {
      {"a login request", client(false), {}, {B::accept, B::cancel}},
      {"a login request that may elevate", client(false), elevating, {B::acceptAndElevate, B::accept, B::cancel}},
      {"elevation hidden in this window", client(false), hidden, {B::accept, B::cancel}},
      {"approval by password", client(false), byPassword, {B::cancel}},
      {"a file request cannot elevate", fileRequest, elevating, {B::accept, B::cancel}},
      {"connected", client(true), {}, {B::disconnect}},
      {"connected and elevating", client(true), hidden, {B::elevate, B::disconnect}},
      {"calls and switched sides", calling, {}, {B::audioInput, B::stopVoiceCall, B::acceptVoiceCall, B::dismissVoiceCall,
                                                 B::switchSides, B::disconnect}},
      {"calls in a build without audio", calling, noAudio, {B::switchSides, B::disconnect}},
      {"disconnected", client(true, true), elevating, {B::close}},
      {"a request that ended is still a request", client(false, true), {}, {B::accept, B::cancel}},
  };
  for (const Case& c : cases) EXPECT_EQ(cmControlButtons(c.client, c.facts), c.buttons) << c.what;
}

TEST(CmRulesTest, TheBoardShowsTheTilesOfTheConnectionsKind) {
  const auto names = [](const std::vector<PrivilegeTile>& tiles) {
    QStringList list;
    for (const PrivilegeTile& tile : tiles) list << tile.permission;
    return list;
  };
  EXPECT_EQ(names(privilegeTiles(ClientType::camera, false, true)), (QStringList{u"audio"_s, u"recording"_s}));
  EXPECT_EQ(names(privilegeTiles(ClientType::camera, true, true)), QStringList{u"recording"_s});
  EXPECT_EQ(names(privilegeTiles(ClientType::remote, false, false)),
            (QStringList{u"keyboard"_s, u"clipboard"_s, u"audio"_s, u"file"_s, u"restart"_s, u"recording"_s}));
  EXPECT_EQ(names(privilegeTiles(ClientType::remote, true, true)),
            (QStringList{u"keyboard"_s, u"clipboard"_s, u"file"_s, u"restart"_s, u"recording"_s, u"privacy_mode"_s}));

  struct Case {
    const char* what;
    void (*change)(Client&);
    bool board;
  };
  const Case cases[] = {
      {"desktop", [](Client&) {}, true},
      {"camera", [](Client& c) { c.isViewCamera = true; }, true},
      {"file", [](Client& c) { c.isFileTransfer = true; }, false},
      {"port forward", [](Client& c) { c.portForward = u"localhost:22"_s; }, false},
      {"terminal", [](Client& c) { c.isTerminal = true; }, false},
      {"disconnected", [](Client& c) { c.disconnected = true; }, false},
  };
  for (const Case& c : cases) {
    Client shown = client(true);
    c.change(shown);
    EXPECT_EQ(showsPrivilegeBoard(shown), c.board) << c.what;
  }
}

TEST(CmRulesTest, TheHeaderTellsTheKindAndTheState) {
  const auto same = [](const QString& text) { return text; };
  Client request = client(false);
  EXPECT_EQ(cmStatusLine(request, same), u"Request access to your device..."_s);
  EXPECT_EQ(cmKindLine(request, same), QString());
  EXPECT_EQ(cmStatusLine(client(true), same), u"Connected"_s);
  EXPECT_EQ(cmStatusLine(client(true, true), same), u"Disconnected"_s);
  Client forward = client(true);
  forward.portForward = u"localhost:3389"_s;
  EXPECT_EQ(cmKindLine(forward, same), u"Port Forward: localhost:3389"_s);
  Client camera = client(true);
  camera.isViewCamera = true;
  EXPECT_EQ(cmKindLine(camera, same), u"View camera"_s);
}

}  // namespace
}  // namespace marovane::ui::testing
