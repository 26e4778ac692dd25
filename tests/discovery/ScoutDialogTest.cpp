// The linkSCOUT dialog offscreen, on Qt's event loop, against simulated devices on loopback:
// the device list, the adapter list and its filter, the MAC field and the command buttons,
// closing; screenshots go to the build folder.
#include "discovery/app/ScoutDialog.h"
#include "discovery/app/ScoutInstance.h"
#include "discovery/sim/DiscoveryResponder.h"
#include "support/QuietShell.h"
#include "support/TempDir.h"
#include "ui/ports/QtScheduler.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <set>

namespace ostrel::scout::test {
namespace {

// Drives the dialog's real widgets with simulated clicks and keys, then checks both what the
// window shows and what the simulated devices recorded. DialogRig puts responder, core and dialog
// on one Qt scheduler, so answers arrive only while a test pumps events, which waitFor does until
// its condition holds. Most tests first call showAndList, which opens the window and waits for the
// first run's answers. The QApplication must exist before any widget, so the rig and the instance
// test both ask for it first, and all tests share the one.
void ensureQApplication() {
    if (QApplication::instance()) return;
    // QApplication keeps referring to argc and argv for as long as it lives, so they must be
    // static too.
    static int argc = 1;
    static char name[] = "linkscout-gui-test";
    static char* argv[] = {name, nullptr};
    static QApplication* app = new QApplication(argc, argv);  // lives until the process ends
    (void)app;
}

// Returns true as soon as the condition holds and false after the timeout, with one last check at
// the end. processEvents returns at once when nothing is pending; the 5 ms qWait keeps the loop
// from spinning.
bool waitFor(const std::function<bool()>& done, int timeoutMs = 5000) {
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > timeoutMs) return done();
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        QTest::qWait(5);
    }
    return true;
}

void saveScreenshot(QWidget& widget, const QString& name) {
    QDir().mkpath(QStringLiteral(OSTREL_SCREENSHOT_DIR));
    // The path is joined from adjacent literals, so OSTREL_SCREENSHOT_DIR must be defined as a
    // string literal.
    widget.grab().save(QStringLiteral(OSTREL_SCREENSHOT_DIR "/%1.png").arg(name));
}

// Looks a widget up by object name and type, so the names used in these tests must match those the
// dialog sets. A miss fails the test and prints the name.
template <typename T>
T* child(QWidget& parent, const char* name) {
    T* w = parent.findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
}

NetworkAdapter fakeAdapter(const char* name, const char* address, const char* gateway) {
    NetworkAdapter a;
    a.name = a.description = name;
    a.address = address;
    a.netmask = "255.0.0.0";
    a.gateway = gateway;
    a.hardwareAddress = {0x02, 0x00, 0x5E, 0x10, 0x00, 0x01};
    a.isUp = true;
    return a;
}

// The dialog on a fresh core, the simulated devices on the same Qt loop.
class DialogRig {
public:
    DialogRig() {
        ensureQApplication();
        // The default choice never takes a 127.x adapter, so init.ini names one. It must be
        // written before startUp.
        dir.write("init.ini", "[SERVER]\nLocalIP=127.0.0.2\n");
        adapters = {fakeAdapter("scout0", "127.0.0.2", "127.0.0.254"),
                    fakeAdapter("scout1", "127.0.0.5", "0.0.0.0")};
        sim::ResponderOptions r;
        r.listenAddress = "0.0.0.0";
        // Port 0 lets the system pick a free port, so parallel runs do not collide. The responder
        // therefore starts before the options are filled, because devicePort needs the port it
        // got.
        r.port = 0;
        // state(i) in the tests counts in this order: state(3) is 127.0.0.13. The device at index
        // 2 answers but is not expected in the list.
        r.devices = {{"127.0.0.10", "OSTREL", "02:1A:34:00:00:10", "2.15", "1"},
                     {"127.0.0.11", "TMRE", "02:1A:34:00:00:11", "3.02", "2"},
                     {"127.0.0.12", "TMXA", "02:1A:34:00:00:12", "1.00", "3"},
                     {"127.0.0.13", "TMPC", "02:1A:34:00:00:13", "4.01", "4"}};
        responder = std::make_unique<sim::DiscoveryResponder>(scheduler, r);
        EXPECT_TRUE(responder->start()) << responder->error();
        ScoutOptions o;
        o.workDir = dir.str();
        o.network.devicePort = responder->port();
        o.network.answerPort = 0;
        // The loopback broadcast address keeps every search on this machine, whichever adapter is
        // chosen.
        o.network.broadcastAddress = [](const std::string&) {
            return std::string("127.255.255.255");
        };
        // Reads the member at each call, so a test can change adapters and have the dialog pick it
        // up on its next reading.
        o.adapters = [this] { return adapters; };
        core = std::make_unique<ScoutCore>(scheduler, shell, clock, std::move(o));
        core->startUp();
        dialog = std::make_unique<ScoutDialog>(*core);
    }
    // Users go before what they use: the dialog works on the core, and the core and the responder
    // work on the scheduler, which is destroyed after this body.
    ~DialogRig() {
        dialog.reset();
        core.reset();
        responder.reset();
    }

    QTableWidget& devices() { return *child<QTableWidget>(*dialog, "deviceList"); }
    QComboBox& adapterList() { return *child<QComboBox>(*dialog, "adapterList"); }
    QLineEdit& mac() { return *child<QLineEdit>(*dialog, "macAddress"); }
    QPushButton& button(const char* name) { return *child<QPushButton>(*dialog, name); }
    std::set<std::string> rows() {
        std::set<std::string> out;
        for (int r = 0; r < devices().rowCount(); ++r) {
            std::string line;
            for (int c = 1; c < devices().columnCount(); ++c)
                line += (c > 1 ? " " : "") + devices().item(r, c)->text().toStdString();
            out.insert(line);
        }
        return out;
    }
    // Also waits until the device at index 2 has answered, so its absence from the list is not
    // just a late answer. Three rows are the four devices without that one.
    bool showAndList(int rowCount = 3) {
        dialog->show();
        return waitFor(
            [&] { return devices().rowCount() == rowCount && responder->state(2).answers > 0; });
    }

    ostrel::test::TempDir dir;
    ui::QtScheduler scheduler;
    SystemClock clock;
    ostrel::test::QuietShell shell;
    std::vector<NetworkAdapter> adapters;
    std::unique_ptr<sim::DiscoveryResponder> responder;
    std::unique_ptr<ScoutCore> core;
    std::unique_ptr<ScoutDialog> dialog;
};

// The list shows its own names for some types: TMRE appears as TMNB-E and TMPC as TMNB-C.
const std::set<std::string> kListed{"127.0.0.10 02:1A:34:00:00:10 OSTREL 2.15",
                                    "127.0.0.11 02:1A:34:00:00:11 TMNB-E 3.02",
                                    "127.0.0.13 02:1A:34:00:00:13 TMNB-C 4.01"};

TEST(ScoutDialog, OpensWithARunAndListsTheDevices) {
    DialogRig rig;
    ASSERT_TRUE(rig.showAndList());
    EXPECT_EQ(rig.dialog->windowTitle(), "linkSCOUT v26.0604");
    EXPECT_EQ(rig.rows(), kListed);
    std::set<QString> numbers;
    for (int r = 0; r < 3; ++r) numbers.insert(rig.devices().item(r, 0)->text());
    EXPECT_EQ(numbers, (std::set<QString>{"0", "1", "2"}));
    const QStringList titles{"Nr.", "IP Address", "Mac Address", "Device", "Firmware"};
    const int widths[] = {40, 100, 150, 100};
    for (int c = 0; c < titles.size(); ++c)
        EXPECT_EQ(rig.devices().horizontalHeaderItem(c)->text(), titles[c]);
    for (int c = 0; c < 4; ++c) EXPECT_EQ(rig.devices().columnWidth(c), widths[c]) << c;
    EXPECT_TRUE(rig.devices().showGrid());
    EXPECT_EQ(rig.devices().selectionBehavior(), QAbstractItemView::SelectRows);

    // "Gateway" is ticked: the adapter without a gateway is not offered.
    ASSERT_EQ(rig.adapterList().count(), 1);
    EXPECT_EQ(rig.adapterList().itemText(0), "127.0.0.2   [scout0]");
    EXPECT_EQ(rig.adapterList().currentIndex(), 0);
    // The MAC field is still empty, so there is no device to send a command to.
    EXPECT_FALSE(rig.button("resetButton").isEnabled());
    EXPECT_FALSE(rig.button("scoutButton").isEnabled());
    EXPECT_FALSE(rig.button("dhcpButton").isVisible());
    EXPECT_FALSE(rig.button("refreshButton").isVisible());
    // Only for the screenshot: a selected row and a filled MAC field.
    rig.devices().selectRow(0);
    rig.mac().setText(rig.devices().item(0, 2)->text());
    saveScreenshot(*rig.dialog, "linkscout-dialog");
}

TEST(ScoutDialog, DoubleClickOrEnterCopiesTheMacAndEnterPressesNoButton) {
    DialogRig rig;
    ASSERT_TRUE(rig.showAndList());
    QTableWidget& list = rig.devices();
    // visualRect is in viewport coordinates, so the mouse events go to the viewport and not to the
    // table. The plain click comes first because the view accepts a double click only on the cell
    // that was pressed before.
    const QRect cell = list.visualRect(list.model()->index(1, 1));
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, cell.center());
    EXPECT_EQ(rig.mac().text(), list.item(1, 2)->text());
    EXPECT_TRUE(rig.button("resetButton").isEnabled());
    EXPECT_TRUE(rig.button("scoutButton").isEnabled());

    list.setFocus();
    list.selectRow(2);
    // Enter acts on the current cell, so it is moved to row 2, away from the row the mouse used.
    list.setCurrentCell(2, 1);
    QTest::keyClick(&list, Qt::Key_Return);
    EXPECT_EQ(rig.mac().text(), list.item(2, 2)->text());
    // The condition never holds, so this just pumps events for 200 ms: time for a wrongly sent
    // reset to reach the responder before the counters are read.
    waitFor([] { return false; }, 200);
    for (std::size_t i = 0; i < rig.responder->deviceCount(); ++i)
        EXPECT_EQ(rig.responder->state(i).resets, 0) << i;
    // Enter in a QDialog can press a default button and close the window; here it must do neither.
    EXPECT_TRUE(rig.dialog->isVisible());
}

TEST(ScoutDialog, TheButtonsFollowTheTwelveDigitRule) {
    DialogRig rig;
    struct Case {
        const char* text;
        bool enabled;
    };
    // Only digits count, not separators: "02:1A:34:00:00:1" and "021a3400001" both have 11 and
    // stay disabled. The empty text comes last, so the buttons must also go back from enabled to
    // disabled.
    for (const Case c :
         {Case{"02:1A:34:00:00:1", false}, Case{"021a3400001", false},
          Case{"02:1A:34:00:00:10", true}, Case{"02-1a-34-00-00-10", true}, Case{"", false}}) {
        // Clears and types through key events, as a user would, so that any input limits of the
        // field apply.
        QTest::keyClick(&rig.mac(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(&rig.mac(), Qt::Key_Delete);
        QTest::keyClicks(&rig.mac(), c.text);
        EXPECT_EQ(rig.button("resetButton").isEnabled(), c.enabled) << c.text;
        EXPECT_EQ(rig.button("scoutButton").isEnabled(), c.enabled) << c.text;
    }
}

TEST(ScoutDialog, ResetScoutAndDhcpSendTheirCommands) {
    DialogRig rig;
    ASSERT_TRUE(rig.showAndList());
    rig.mac().setText("02-1a-34-00-00-13");
    QTest::mouseClick(&rig.button("scoutButton"), Qt::LeftButton);
    EXPECT_TRUE(waitFor([&] { return rig.responder->state(3).cloud; }));
    // This button is hidden in the dialog, so it is triggered with click() and not with a mouse
    // event at a position.
    rig.button("dhcpButton").click();
    EXPECT_TRUE(waitFor([&] { return rig.responder->state(3).dhcp; }));
    // Reset goes last, since a restarting device may stay quiet.
    QTest::mouseClick(&rig.button("resetButton"), Qt::LeftButton);
    EXPECT_TRUE(waitFor([&] { return rig.responder->state(3).resets == 1; }));
    EXPECT_EQ(rig.responder->state(0).resets, 0);
    EXPECT_FALSE(rig.responder->state(1).cloud);
}

TEST(ScoutDialog, GatewayFilterAndChoosingAnAdapterRefresh) {
    DialogRig rig;
    ASSERT_TRUE(rig.showAndList());
    // Unticks the filter, which adds scout1, the adapter without a gateway. The chosen adapter
    // must stay selected.
    QTest::mouseClick(child<QCheckBox>(*rig.dialog, "gatewayFilter"), Qt::LeftButton);
    EXPECT_FALSE(rig.core->gatewayFilter());
    ASSERT_EQ(rig.adapterList().count(), 2);
    EXPECT_EQ(rig.adapterList().itemText(1), "127.0.0.5   [scout1]");
    EXPECT_EQ(rig.adapterList().currentIndex(), 0);
    // The filter's change starts a new run: the list fills again.
    EXPECT_TRUE(waitFor(
        [&] { return rig.responder->state(0).answers == 2 && rig.devices().rowCount() == 3; }));

    rig.adapterList().setFocus();
    QTest::keyClick(&rig.adapterList(), Qt::Key_Down);
    EXPECT_EQ(rig.core->localAddress(), "127.0.0.5");
    // Three rows alone prove nothing, as the earlier run also left three. The answer count tells
    // the runs apart: 1 after opening, 2 after the filter, 3 after the adapter change.
    EXPECT_TRUE(waitFor(
        [&] { return rig.responder->state(0).answers == 3 && rig.devices().rowCount() == 3; }));
    EXPECT_EQ(rig.rows(), kListed);
    saveScreenshot(*rig.dialog, "linkscout-dialog-all-adapters");
}

TEST(ScoutDialog, TheDotsButtonReadsTheAdaptersAgainWithoutARun) {
    DialogRig rig;
    ASSERT_TRUE(rig.showAndList());
    // The new adapter has a gateway and passes the filter, while scout1 stays hidden; so scout2 is
    // at index 1.
    rig.adapters.push_back(fakeAdapter("scout2", "127.0.0.6", "127.0.0.254"));
    rig.button("adapterReload").click();
    ASSERT_EQ(rig.adapterList().count(), 2);
    EXPECT_EQ(rig.adapterList().itemText(1), "127.0.0.6   [scout2]");
    EXPECT_EQ(rig.adapterList().currentIndex(), 0);
    EXPECT_EQ(rig.devices().rowCount(), 3);
    // Still the one answer of the opening run: reading the adapters again sent no search.
    EXPECT_EQ(rig.responder->state(0).answers, 1);
}

TEST(ScoutDialog, ClosingStopsTheDiscovery) {
    DialogRig rig;
    ASSERT_TRUE(rig.showAndList());
    // Shows that the server was open, so that the checks after closing mean something. Those run
    // without pumping events: the stop must happen within the close itself.
    EXPECT_TRUE(rig.core->discovery().isServerOpen());
    QTest::keyClick(rig.dialog.get(), Qt::Key_Escape);
    EXPECT_FALSE(rig.dialog->isVisible());
    EXPECT_FALSE(rig.core->discovery().isServerOpen());
    EXPECT_FALSE(rig.core->discovery().awaitingAnswers());
}

TEST(ScoutInstance, ASecondClaimAsksTheFirstToRaise) {
    ensureQApplication();
    ostrel::test::TempDir folder;
    // Both instances use the same title and folder, which makes them rivals for one claim. The
    // temporary folder keeps a linkSCOUT running on this machine out of the test.
    ScoutInstance first("linkSCOUT v26.0604", QString::fromStdString(folder.str()));
    ASSERT_TRUE(first.claim());
    int raised = 0;
    first.setRaiseHandler([&] { ++raised; });
    ScoutInstance second("linkSCOUT v26.0604", QString::fromStdString(folder.str()));
    EXPECT_FALSE(second.claim());
    // Both instances share this thread, so the first can handle the request only while events are
    // pumped.
    EXPECT_TRUE(waitFor([&] { return raised == 1; }));
}

}  // namespace
}  // namespace ostrel::scout::test
