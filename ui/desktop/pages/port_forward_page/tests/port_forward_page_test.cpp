// The port-forward page over the stand-in core: the port fields' filter, what "Add" accepts,
// real tunnels to an echo server, the stored list and what a bad record leaves, the banner and
// the RDP row.

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <future>
#include <sstream>

#include "config/app_name.h"
#include "config/paths.h"
#include "desktop/pages/port_forward_page/port_forward_list.h"
#include "desktop/pages/port_forward_page/port_forward_page.h"
#include "models/session_model/ffi.h"
#include "tab_page_fixture.h"
#include "tunnel_traffic.h"
#include "vqx_common/testing/echo_server.h"

namespace marovane::ui::testing {
namespace {

using namespace Qt::Literals::StringLiterals;
using vqx::tcp::testing::EchoServer;

class PortForwardPageTest : public TabPageTest {
 protected:
  static PortForwardPageArgs argsFor(const QString& peer, bool rdp) {
    PortForwardPageArgs args;
    args.id = peer;
    args.isRDP = rdp;
    return args;
  }
  std::unique_ptr<PortForwardPage> open(bool rdp = false, const QString& peer = u"123"_s) {
    auto page = std::make_unique<PortForwardPage>(*context, argsFor(peer, rdp));
    // Every change of the tunnel rows is checked against the item-model rules while the page lives.
    new QAbstractItemModelTester(const_cast<PortForwardListModel*>(&page->tunnels()),
                                 QAbstractItemModelTester::FailureReportingMode::Fatal, page.get());
    EXPECT_TRUE(pumpUntil([&] { return page->isReady(); }));
    return page;
  }
  static void fill(PortForwardPage& page, const QString& local, const QString& host, const QString& remote) {
    page.localPortField()->setText(local);
    page.remoteHostField()->setText(host);
    page.remotePortField()->setText(remote);
  }
  static void add(PortForwardPage& page) {
    auto added = settle(page.addTunnel());
    ASSERT_TRUE(pumpUntil([&] { return added->done; }));
  }
  static QStringList fields(const PortForwardPage& page) {
    return {page.localPortField()->text(), page.remoteHostField()->text(), page.remotePortField()->text()};
  }
  static QList<QStringList> rows(std::initializer_list<QStringList> rows) { return QList<QStringList>(rows); }
  static QStringList row(std::uint16_t local, const char* host, std::uint16_t remote) {
    return {QString::number(local), QString::fromUtf8(host), QString::number(remote)};
  }
  std::string storedRecord() {
    return context->platformFFI().ffiBind().mainGetPeerSync(u"123"_s).value().toStdString();
  }
};

TEST(PortForwardListModelTest, ANewListSignalsOnlyTheRowsThatChanged) {
  const PortForward a{1, u"a"_s, 10};
  const PortForward b{2, u"b"_s, 20};
  const PortForward c{3, u"c"_s, 30};
  const PortForward x{2, u"x"_s, 20};
  struct Case {
    const char* name;
    QList<PortForward> before;
    QList<PortForward> after;
    QStringList signals;
  };
  const Case cases[] = {
      {"first tunnel", {}, {a}, {u"insert 0-0"_s}},
      {"appended", {a}, {a, b}, {u"insert 1-1"_s}},
      {"one removed: the rows below swap their shade", {a, b, c}, {a, c}, {u"remove 1-1"_s, u"shade 1-1"_s}},
      {"unchanged", {a, b}, {a, b}, {}},
      {"one changed in place", {a, b}, {a, x}, {u"remove 1-1"_s, u"insert 1-1"_s}},
      {"all gone", {a, b}, {}, {u"remove 0-1"_s}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PortForwardListModel model(Qt::gray);
    model.setTunnels(c.before);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    QStringList seen;
    const auto span = [](const char* what, int first, int last) {
      return QStringLiteral("%1 %2-%3").arg(QLatin1String(what)).arg(first).arg(last);
    };
    QObject::connect(&model, &QAbstractItemModel::rowsInserted, &model,
                     [&](const QModelIndex&, int first, int last) { seen << span("insert", first, last); });
    QObject::connect(&model, &QAbstractItemModel::rowsRemoved, &model,
                     [&](const QModelIndex&, int first, int last) { seen << span("remove", first, last); });
    QObject::connect(&model, &QAbstractItemModel::dataChanged, &model,
                     [&](const QModelIndex& from, const QModelIndex& to) { seen << span("shade", from.row(), to.row()); });
    QObject::connect(&model, &QAbstractItemModel::modelReset, &model, [&] { seen << u"reset"_s; });
    model.setTunnels(c.after);
    EXPECT_EQ(seen, c.signals);
    EXPECT_EQ(model.tunnels(), c.after);
  }
}

TEST_F(PortForwardPageTest, PortFieldsKeepOnlyWholePortNumbers) {
  auto page = open();
  const std::pair<const char*, const char*> cases[] = {
      {"0", "0"}, {"65535", "65535"}, {"8080", "8080"}, {"0123", ""}, {"65536", ""}, {"-1", ""}, {"80a", ""}, {" 80", ""},
  };
  for (QLineEdit* field : {page->localPortField(), page->remotePortField()}) {
    for (const auto& [entered, kept] : cases) {
      SCOPED_TRACE(entered);
      field->clear();
      field->insert(QString::fromUtf8(entered));  // one edit, as a paste is
      EXPECT_EQ(field->text(), QString::fromUtf8(kept));
    }
  }
  // Typed key by key, each step is filtered: "01" empties the field, "2" and "3" start again.
  page->localPortField()->clear();
  QTest::keyClicks(page->localPortField(), u"0123"_s);
  EXPECT_EQ(page->localPortField()->text(), u"23"_s);
  page->remoteHostField()->setText(u" any text "_s);
  EXPECT_EQ(page->remoteHostField()->text(), u" any text "_s);
}

TEST_F(PortForwardPageTest, AddOpensOnlyCompleteTunnelsAndThenClearsTheFieldsAndReadsTheList) {
  auto page = open();
  struct Case {
    const char* name;
    const char* local;  // "L": a free port
    const char* host;
    const char* remote;
    const char* openedHost;  // nullptr: nothing asked
  };
  const Case cases[] = {
      {"empty local port", "", "", "80", nullptr},
      {"empty remote port", "L", "", "", nullptr},
      {"local port 0", "0", "", "80", nullptr},
      {"remote port 0", "L", "", "0", nullptr},
      {"host of blanks", "L", "   ", "80", nullptr},
      {"no host", "L", "", "80", "localhost"},
      {"host with blanks around", "L", " 10.0.0.1 ", "3389", "10.0.0.1"},
  };
  QList<QStringList> listed;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString local = qstrcmp(c.local, "L") == 0 ? QString::number(freeLoopbackPort()) : QString::fromUtf8(c.local);
    fill(*page, local, QString::fromUtf8(c.host), QString::fromUtf8(c.remote));
    const QStringList before = fields(*page);
    const std::size_t calls = callsOf("session_add_port_forward").size();
    add(*page);
    const auto added = callsOf("session_add_port_forward");
    if (c.openedHost == nullptr) {
      EXPECT_EQ(added.size(), calls);
      EXPECT_EQ(fields(*page), before);
    } else {
      ASSERT_EQ(added.size(), calls + 1);
      EXPECT_EQ(added.back()["localPort"], local.toInt());
      EXPECT_EQ(added.back()["remoteHost"], c.openedHost);
      EXPECT_EQ(added.back()["remotePort"], QString::fromUtf8(c.remote).toInt());
      EXPECT_EQ(fields(*page), (QStringList{u""_s, u""_s, u""_s}));
      listed.append({local, QString::fromUtf8(c.openedHost), QString::fromUtf8(c.remote)});
    }
    // The table shows the stored list in the order the tunnels were added.
    EXPECT_EQ(page->shownRows(), listed);
  }
  // The button runs the same steps.
  const QString local = QString::number(freeLoopbackPort());
  fill(*page, local, u"127.0.0.1"_s, u"22"_s);
  page->addButton()->click();
  ASSERT_TRUE(pumpUntil([&] { return page->shownRows().size() == 3; }));
  EXPECT_EQ(page->shownRows().back(), (QStringList{local, u"127.0.0.1"_s, u"22"_s}));
}

TEST_F(PortForwardPageTest, ATunnelRelaysConcurrentConnectionsBothWaysUntilItIsRemoved) {
  EchoServer echo;
  auto page = open();
  EXPECT_FALSE(page->bannerShown());
  const std::uint16_t local = freeLoopbackPort();
  fill(*page, QString::number(local), u"127.0.0.1"_s, QString::number(echo.port()));
  add(*page);
  ASSERT_EQ(page->shownRows(), rows({row(local, "127.0.0.1", echo.port())}));
  EXPECT_TRUE(page->bannerShown());

  const std::string first = randomBytes(1 << 20, 1);
  const std::string second = randomBytes(1 << 20, 2);
  auto one = std::async(std::launch::async, [&] { return echoThrough(local, first); });
  auto two = std::async(std::launch::async, [&] { return echoThrough(local, second); });
  const EchoOutcome a = one.get();
  const EchoOutcome b = two.get();
  ASSERT_TRUE(a.connected && b.connected);
  // Each side's end reached the other: both reads ended with everything echoed.
  EXPECT_TRUE(a.received == first);
  EXPECT_TRUE(b.received == second);
  EXPECT_EQ(echo.accepted(), 2u);

  auto removed = settle(page->removeTunnel(0));
  ASSERT_TRUE(pumpUntil([&] { return removed->done; }));
  ASSERT_EQ(callsOf("session_remove_port_forward").size(), 1u);
  EXPECT_EQ(callsOf("session_remove_port_forward")[0]["localPort"], local);
  EXPECT_TRUE(page->shownRows().isEmpty());
  EXPECT_FALSE(page->bannerShown());
  EXPECT_FALSE(echoThrough(local, "x").connected);
  EXPECT_EQ(nlohmann::json::parse(storedRecord())["port_forwards"], nlohmann::json::array());
}

TEST_F(PortForwardPageTest, ALocalPortAddedAgainGoesWhereTheListSays) {
  EchoServer first;
  EchoServer second;
  auto page = open();
  const std::uint16_t local = freeLoopbackPort();
  fill(*page, QString::number(local), u"127.0.0.1"_s, QString::number(first.port()));
  add(*page);
  fill(*page, QString::number(local), u"127.0.0.1"_s, QString::number(second.port()));
  add(*page);
  EXPECT_EQ(page->shownRows(), rows({row(local, "127.0.0.1", second.port())}));
  EXPECT_EQ(echoThrough(local, "moved").received, "moved");
  EXPECT_EQ(first.accepted(), 0u);
  EXPECT_EQ(second.accepted(), 1u);
}

TEST_F(PortForwardPageTest, StoredTunnelsListenWhileAPageOfThePeerIsOpen) {
  EchoServer echo;
  const std::uint16_t local = freeLoopbackPort();
  {
    auto page = open();
    fill(*page, QString::number(local), u"127.0.0.1"_s, QString::number(echo.port()));
    add(*page);
  }
  // The page's session closed with it, and so did its tunnel; the record keeps it.
  ASSERT_TRUE(pumpUntil([] { return !callsOf("session_close").empty(); }));
  EXPECT_FALSE(echoThrough(local, "x").connected);
  auto page = open();
  EXPECT_EQ(page->shownRows(), rows({row(local, "127.0.0.1", echo.port())}));
  EXPECT_TRUE(page->bannerShown());
  EXPECT_EQ(echoThrough(local, "again").received, "again");
}

TEST_F(PortForwardPageTest, APortInUseLeavesTheFieldsTheListAndTheRecord) {
  EchoServer taken;
  EchoServer echo;
  auto page = open();
  const QString stored = QString::number(freeLoopbackPort());
  fill(*page, stored, u""_s, QString::number(echo.port()));
  add(*page);
  const QList<QStringList> listed = page->shownRows();
  const std::string record = storedRecord();

  fill(*page, QString::number(taken.port()), u"127.0.0.1"_s, QString::number(echo.port()));
  add(*page);
  EXPECT_EQ(callsOf("session_add_port_forward").size(), 2u);
  EXPECT_EQ(fields(*page), (QStringList{QString::number(taken.port()), u"127.0.0.1"_s, QString::number(echo.port())}));
  EXPECT_EQ(page->shownRows(), listed);
  EXPECT_EQ(storedRecord(), record);
}

TEST_F(PortForwardPageTest, ARecordThatCannotBeReadKeepsTheShownList) {
  auto page = open();
  const QString local = QString::number(freeLoopbackPort());
  fill(*page, local, u""_s, u"80"_s);
  add(*page);
  const QList<QStringList> listed = page->shownRows();
  ASSERT_EQ(listed.size(), 1);
  const char* records[] = {
      "not json",
      R"([1, 2])",
      R"({"info": {}})",
      R"({"port_forwards": "8000"})",
      R"({"port_forwards": [[8000, "localhost"]]})",
      R"({"port_forwards": [["8000", "localhost", 80]]})",
      R"({"port_forwards": [[8000, 7, 80]]})",
      R"({"port_forwards": [[8000.5, "localhost", 80]]})",
  };
  for (const char* text : records) {
    SCOPED_TRACE(text);
    queueAnswer("main_get_peer_sync", text);
    EXPECT_FALSE(page->refreshTunnelConfig());
    EXPECT_EQ(page->shownRows(), listed);
    EXPECT_TRUE(page->bannerShown());
  }
  queueAnswer("main_get_peer_sync", R"({"port_forwards": [[9, "h", 10], [11, "k", 12]]})");
  EXPECT_TRUE(page->refreshTunnelConfig());
  EXPECT_EQ(page->shownRows(), rows({{u"9"_s, u"h"_s, u"10"_s}, {u"11"_s, u"k"_s, u"12"_s}}));
  // The first tunnel sits on the shaded background, the next one does not.
  EXPECT_TRUE(page->tunnels().index(0, PortForwardListModel::LocalPort).data(Qt::BackgroundRole).isValid());
  EXPECT_FALSE(page->tunnels().index(1, PortForwardListModel::LocalPort).data(Qt::BackgroundRole).isValid());
}

TEST_F(PortForwardPageTest, AnUnreadableRecordsFileIsKeptAsideBeforeATunnelReplacesIt) {
  const std::filesystem::path records = vqx::config::config_dir("") / (vqx::config::app_name() + "_peers.json");
  std::filesystem::create_directories(records.parent_path());
  std::ofstream(records) << "{\"123\": [damaged";
  auto page = open();
  EXPECT_TRUE(page->shownRows().isEmpty());
  const std::uint16_t local = freeLoopbackPort();
  fill(*page, QString::number(local), u""_s, u"80"_s);
  add(*page);
  EXPECT_EQ(page->shownRows(), rows({row(local, "localhost", 80)}));
  std::string kept;
  for (const auto& entry : std::filesystem::directory_iterator(records.parent_path())) {
    if (!entry.path().filename().string().starts_with(records.filename().string() + ".rejected-")) continue;
    std::ostringstream text;
    text << std::ifstream(entry.path()).rdbuf();
    kept = text.str();
  }
  EXPECT_EQ(kept, "{\"123\": [damaged");
}

TEST_F(PortForwardPageTest, PageShowsNothingBeforeItsFirstReadingAndItsSessionLivesWithIt) {
  std::shared_ptr<FFI> session;
  {
    PortForwardPage page(*context, argsFor(u"123"_s, false));
    EXPECT_FALSE(page.isReady());
    EXPECT_TRUE(page.shownRows().isEmpty());
    session = context->registry().find<FFI>(u"pf_123"_s);
    EXPECT_EQ(session, page.ffi());
    ASSERT_TRUE(pumpUntil([&] { return page.isReady(); }));
    ASSERT_EQ(callsOf("session_add_sync").size(), 1u);
    EXPECT_EQ(callsOf("session_add_sync")[0]["isPortForward"], true);
    EXPECT_EQ(callsOf("session_add_sync")[0]["isRdp"], false);
  }
  ASSERT_TRUE(pumpUntil([] { return !callsOf("session_close").empty(); }));
  EXPECT_EQ(context->registry().find<FFI>(u"pf_123"_s), nullptr);
}

TEST_F(PortForwardPageTest, RdpModeShowsTheBannerAndOneRowWhoseButtonOpensTheClient) {
  auto page = open(true);
  EXPECT_EQ(callsOf("session_add_sync").back()["isRdp"], true);
  EXPECT_TRUE(page->bannerShown());
  EXPECT_EQ(page->shownRows(), rows({{u"New RDP"_s, u"localhost"_s, u"RDP"_s}}));
  // The stored list is not read in this mode.
  EXPECT_TRUE(callsOf("main_get_peer_sync").empty());
  auto* button = page->findChild<QPushButton*>(u"portForwardNewRdp"_s);
  ASSERT_NE(button, nullptr);
  button->click();
  ASSERT_TRUE(pumpUntil([] { return !callsOf("rdp_client_start").empty(); }));
  EXPECT_EQ(callsOf("session_new_rdp").size(), 1u);
  const std::string address = callsOf("rdp_client_start")[0]["address"];
  EXPECT_TRUE(address.starts_with("127.0.0.1:")) << address;
}

}  // namespace
}  // namespace marovane::ui::testing
