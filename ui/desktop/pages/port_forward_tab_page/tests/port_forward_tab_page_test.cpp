// The port-forward window: one tab per peer in the mode its request gave, requests for a peer
// that has its tab, and the ways the window and its tabs close.

#include <gtest/gtest.h>

#include "desktop/pages/port_forward_page/port_forward_page.h"
#include "desktop/pages/port_forward_tab_page/port_forward_tab_page.h"
#include "models/session_model/ffi.h"
#include "tab_page_fixture.h"

namespace marovane::ui::testing {
namespace {

using namespace Qt::Literals::StringLiterals;

class PortForwardTabPageTest : public TabPageTest {
 protected:
  std::unique_ptr<PortForwardTabPage> open(const char* arguments = R"({"id":"123","windowId":5,"isRDP":false})") {
    return std::make_unique<PortForwardTabPage>(*context, json(arguments), hooks());
  }
};

TEST_F(PortForwardTabPageTest, ATabShowsThePeersAliasWhileItsKeyStaysTheId) {
  auto stored = settle(context->platformFFI().ffiBind().mainSetPeerOption(u"456"_s, u"alias"_s, u"Office"_s));
  ASSERT_TRUE(pumpUntil([&] { return stored->done; }));
  auto page = open(R"({"id":"456","windowId":5,"isRDP":false})");
  const auto& tabs = page->controller().state().tabs;
  ASSERT_EQ(tabs.size(), 1);
  EXPECT_TRUE(tabs[0].label.startsWith(u"Office"_s)) << tabs[0].label.toStdString();
  EXPECT_EQ(tabs[0].key, u"456"_s);
}

TEST_F(PortForwardTabPageTest, ARequestForAPeerWithATabOnlyBringsTheWindowForward) {
  auto page = open();
  call("new_port_forward", jsonText(R"({"id":"456","isRDP":true,"password":"secret"})"));
  PortForwardPage* rdp = page->page(u"456"_s);
  ASSERT_NE(rdp, nullptr);
  EXPECT_TRUE(rdp->args().isRDP);
  EXPECT_EQ(rdp->args().password, u"secret"_s);
  EXPECT_FALSE(page->page(u"123"_s)->args().isRDP);
  ASSERT_TRUE(pumpUntil([&] { return rdp->isReady(); }));
  EXPECT_EQ(window->title, u"456 - Port Forward - Marovane"_s);

  page->controller().jumpTo(0);
  call("new_port_forward", jsonText(R"({"id":"456","isRDP":false})"));
  EXPECT_EQ(page->tabKeys(), (QStringList{u"123"_s, u"456"_s}));
  EXPECT_EQ(page->page(u"456"_s), rdp);
  EXPECT_TRUE(rdp->args().isRDP);
  EXPECT_EQ(page->controller().state().selected, 0);
  EXPECT_EQ(raised, (std::vector<int>{kWindowId, kWindowId}));
}

TEST_F(PortForwardTabPageTest, TheWindowCloseButtonAsksNothingAndOnlyTheLastTabClosedAloneClosesTheWindow) {
  setConfirmOption("Y");
  {
    auto page = open();
    call("new_port_forward", jsonText(R"({"id":"456"})"));
    call("new_port_forward", jsonText(R"({"id":"789"})"));
    EXPECT_TRUE(closeWindow(*page));
    EXPECT_EQ(confirmAsked, 0);
    EXPECT_TRUE(page->tabKeys().isEmpty());
    EXPECT_EQ(window->closeCount, 0);
    disposeClosedPages();
    // Every tab's session ended with its page.
    ASSERT_TRUE(pumpUntil([] { return callsOf("session_close").size() == 3; }));
  }
  {
    auto page = open();
    call("new_port_forward", jsonText(R"({"id":"456"})"));
    page->controller().closeBy(u"456"_s);
    EXPECT_EQ(window->closeCount, 0);
    disposeClosedPages();
    EXPECT_EQ(context->registry().find<FFI>(u"pf_456"_s), nullptr);
    EXPECT_NE(context->registry().find<FFI>(u"pf_123"_s), nullptr);
    page->controller().closeBy(u"123"_s);
    EXPECT_EQ(window->closeCount, 1);
  }
  auto page = open();
  call("onDestroy");
  EXPECT_TRUE(page->tabKeys().isEmpty());
  EXPECT_EQ(window->closeCount, 1);
}

}  // namespace
}  // namespace marovane::ui::testing
