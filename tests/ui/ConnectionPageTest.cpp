// The Connection page against the simulated device of each
// generation (connect, identification, the wrong password, reset and reconnection).
#include "GuiTestSupport.h"

#include "app/ToolCore.h"
#include "store/ParameterStore.h"
#include "ui/dialogs/ProgressDialog.h"
#include "ui/pages/ConnectionPage.h"
#include "ui/pages/ConsolePage.h"
#include "ui/widgets/NamedPalette.h"
#include "ui/widgets/StatusLine.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <sqlite3.h>

#include <gtest/gtest.h>

namespace ostrel::ui::test {
namespace {

// Calls back when the watched widget is shown.
class ShowWatcher final : public QObject {
public:
    explicit ShowWatcher(std::function<void()> shown) : m_shown(std::move(shown)) {}
    // The event is only observed. The base class returns false, so the Show event still reaches
    // the widget and the window opens as usual.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show) m_shown();
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_shown;
};

// Milliseconds given to waitFor wherever the device has to log in, answer, restart or finish a
// job. The first wait for a port to be found uses waitFor's own default instead.
constexpr int kDeviceWaitMs = 20000;
// Fixed pause for work that goes on after the last visible sign of it, such as the closing "exit"
// of the identification.
constexpr int kSettleMs = 1000;

// With a dark desktop palette the page stays white; its fields, boxes and the device password
// dots must then be dark on light, not the desktop's light text on white.
TEST(ConnectionPageDarkDesktop, PasswordDotsAndPageStayReadable) {
    ensureQApplication();
    // The palette belongs to the whole application, so it is kept here and set back at the end.
    // Otherwise the tests that follow in this process would run dark too.
    const QPalette desktop = QApplication::palette();
    // QPalette derives the remaining roles from this one button colour, so a dark grey gives light
    // text. It has to be set before the window is built, because the page must hold its own
    // colours against it.
    QApplication::setPalette(QPalette(QColor(53, 53, 53)));
    {
        // The window lives only in this block: it is built under the dark palette and is gone
        // before the desktop palette returns.
        GuiApp gui;
        ASSERT_TRUE(gui.startAndLogin());
        ConnectionPage* page = gui.window().connectionPage();
        // As the widget looks when enabled (most of the page waits for a device).
        const auto darkOnLight = [](const QWidget& w, QPalette::ColorRole fore,
                                    QPalette::ColorRole back) {
            // The Active group is asked for by name, because a disabled widget would otherwise
            // answer with its greyed Disabled colours.
            const QPalette& p = w.palette();
            // qGray runs from 0 for black to 255 for white. Black on white gives 0 and 255 and
            // passes; the desktop's (53, 53, 53) as background gives 53, far below 200, and fails.
            return qGray(p.color(QPalette::Active, fore).rgb()) < 100 &&
                   qGray(p.color(QPalette::Active, back).rgb()) >= 200;
        };
        auto* password = child<QLineEdit>(*page, "devicePasswordEdit");
        EXPECT_TRUE(darkOnLight(*password, QPalette::Text, QPalette::Base));
        EXPECT_EQ(page->palette().color(QPalette::Window), QColor(Qt::white));
        // findChildren searches the whole tree below the page, so a field added later is checked
        // without a change here. The object name in the message tells which one failed.
        for (QLineEdit* field : page->findChildren<QLineEdit*>())
            EXPECT_TRUE(darkOnLight(*field, QPalette::Text, QPalette::Base))
                << field->objectName().toStdString();
        for (QCheckBox* box : page->findChildren<QCheckBox*>())
            EXPECT_TRUE(darkOnLight(*box, QPalette::Text, QPalette::Base))
                << box->objectName().toStdString();
        for (QPushButton* button : page->findChildren<QPushButton*>())
            EXPECT_TRUE(darkOnLight(*button, QPalette::ButtonText, QPalette::Button))
                << button->objectName().toStdString();
        saveScreenshot(gui.window(), "page-0-connection-dark-desktop");
    }
    QApplication::setPalette(desktop);
}

TEST(ConnectionPageNoDevice, NoPortMeansConnectStaysDisabled) {
    // The node does not exist, so the port watch has nothing to find and both ways to connect must
    // stay disabled. Refresh remains usable, since it needs no device.
    GuiApp gui("[SERIAL]\r\nPort=1\r\nNode1=/nonexistent/ostrel-tty\r\n");
    ASSERT_TRUE(gui.startAndLogin());
    ConnectionPage* page = gui.window().connectionPage();
    EXPECT_FALSE(child<QPushButton>(*page, "usbConnectButton")->isEnabled());
    EXPECT_FALSE(gui.window().toolButton(MainWindow::Connect)->isEnabled());
    EXPECT_TRUE(child<QPushButton>(*page, "portRefreshButton")->isEnabled());
    EXPECT_FALSE(child<QPushButton>(*page, "upgradeButton")->isEnabled());
    EXPECT_FALSE(child<QPushButton>(*page, "setDefaultsButton")->isEnabled());
    // isVisible is also false when a parent is hidden. The check means something because the
    // Connection page is the one showing after login.
    EXPECT_FALSE(child<QLabel>(*page, "linkScoutLink")->isVisible());
    EXPECT_FALSE(child<QWidget>(*page, "factoryGroup")->isVisible());
}

TEST(ConnectionPageFactory, FactorySectionInFactoryMode) {
    // This setting alone makes the factory group appear; the page started without it keeps the
    // group hidden.
    GuiApp gui("[ELESZTES]\r\nEnable=1\r\n");
    ASSERT_TRUE(gui.startAndLogin());
    ConnectionPage* page = gui.window().connectionPage();
    EXPECT_TRUE(child<QWidget>(*page, "factoryGroup")->isVisible());
    // The Console page is not the current one, so isVisible would be false whatever the button's
    // state. isVisibleTo asks whether it would show if its page did.
    EXPECT_TRUE(child<QPushButton>(gui.window(), "configModeButton")
                    ->isVisibleTo(gui.window().consolePage()));
    auto* first = child<QLineEdit>(*page, "macOctet1Edit");
    auto* second = child<QLineEdit>(*page, "macOctet2Edit");
    // The increment has to carry between octets: 00 FF plus one is 01 00, so the second field
    // rolls over and the first goes up.
    first->setText("00");
    second->setText("FF");
    child<QPushButton>(*page, "macIncrementButton")->click();
    EXPECT_EQ(first->text(), "01");
    EXPECT_EQ(second->text(), "00");
    // One empty octet is enough to make the data incomplete. The write must then stop with a
    // single message.
    second->clear();
    child<QPushButton>(*page, "factoryWriteButton")->click();
    ASSERT_EQ(gui.messages.size(), 1u);
    EXPECT_EQ(gui.messages[0], "[OSTREL élesztés] Hiányos adatok!");
    // The test never fills in the date, so the four characters have to come from the page itself.
    EXPECT_EQ(child<QLineEdit>(*page, "factoryDateEdit")->text().size(), 4);
    saveScreenshot(gui.window(), "page-0-connection-factory");
}

// The device value of one parameter in the working copy of the database.
std::string deviceValue(const GuiApp& gui, int generation) {
    // An empty string is returned when the file can't be opened, the row is missing or the column
    // is NULL, so a failed comparison with "" in the output can mean any of these.
    sqlite3* db = nullptr;
    std::string value;
    // A separate read-only connection sees what the tool has committed to the file, not what it
    // still holds in memory.
    if (sqlite3_open_v2((gui.workDir() + "/data.db").c_str(), &db, SQLITE_OPEN_READONLY, nullptr) ==
        SQLITE_OK) {
        // Each generation has its own table and its own section and parameter names for the device
        // name.
        const char* sql =
            generation == 1
                ? "SELECT device_value FROM Ostrel WHERE section='Ostrel' AND parameter='DevName'"
                : "SELECT device_value FROM Ostrel_v2 WHERE section='system' AND parameter='name'";
        sqlite3_stmt* st = nullptr;
        // The order of the conditions matters: a column may be read only after a step that
        // returned a row. A NULL column gives a null pointer, which std::string can't be assigned
        // from, so it is tested before the copy.
        if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) == SQLITE_OK &&
            sqlite3_step(st) == SQLITE_ROW && sqlite3_column_text(st, 0))
            value = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        // Finalizing releases the text, so the value was copied before. It must also come before
        // the close, which refuses while a statement is open; a null statement is accepted.
        sqlite3_finalize(st);
    }
    // Outside the condition on purpose: SQLite can hand back a handle even when opening fails, and
    // it still has to be closed. Closing a null handle does nothing.
    sqlite3_close(db);
    return value;
}

// The page against the simulated device.
class ConnectionPageDevice : public ::testing::TestWithParam<int> {
protected:
    // Keeps the automatic read from starting after the connection, so that a test sees the
    // identification alone and starts its own jobs.
    static constexpr const char* kNoAutoRead = "[SYSTEM]\r\nAutoRead=0\r\n";

    // 1 or 2, from the list at the instantiation of the suite.
    int generation() const { return GetParam(); }

    // A simulated device of the test's generation and a window logged in beside it.
    void startWindow(const std::string& extraIni = kNoAutoRead,
                     const QStringList& simArguments = {}) {
        // The simulator comes first because the window's ini text is built from it.
        m_sim = std::make_unique<DevSim>(generation(), simArguments);
        // The simulator leaves its terminal free for the tool, as a USB device does.
        ASSERT_TRUE(m_sim->portIsFree())
            << "the port watch sees the simulator's terminal as in use";
        // The extra text is appended as it is, so it must begin with its own section header or be
        // empty.
        m_gui = std::make_unique<GuiApp>(m_sim->initIni() + extraIni);
        ASSERT_TRUE(m_gui->startAndLogin());
    }
    // The same, connected to the device and identified.
    void startConnected() {
        // A failed ASSERT in a helper leaves only that helper. The wrapper makes the caller return
        // as well, so nothing goes on with a window that is missing or not connected.
        ASSERT_NO_FATAL_FAILURE(startWindow());
        ASSERT_NO_FATAL_FAILURE(connect(*m_gui));
    }

    // Goes through the connection in the order the page shows it: the port is found, the button is
    // clicked, the login enables Read, and the identification fills in the device ID. It can be
    // called again after a disconnection, as the password test does.
    void connect(GuiApp& gui) {
        ConnectionPage* page = gui.window().connectionPage();
        auto* button = child<QPushButton>(*page, "usbConnectButton");
        ASSERT_TRUE(waitFor([&] { return button->isEnabled(); }))
            << "the port watch did not find the device";
        button->click();
        ASSERT_TRUE(waitFor([&] { return gui.window().toolButton(MainWindow::Read)->isEnabled(); },
                            kDeviceWaitMs))
            << "not identified";
        auto* deviceId = child<QLineEdit>(*page, "idDeviceId");
        // Read is enabled by the login already, before the identification has filled its fields,
        // so the ID needs a wait of its own.
        ASSERT_TRUE(waitFor([&] { return !deviceId->text().isEmpty(); }, kDeviceWaitMs));
        // The identification ends with "exit"; the console shows nothing while a job runs.
        QTest::qWait(kSettleMs);
    }

    std::unique_ptr<DevSim> m_sim;  // destroyed after the window
    std::unique_ptr<GuiApp> m_gui;
};

TEST_P(ConnectionPageDevice, ConnectIdentifiesTheDevice) {
    ASSERT_NO_FATAL_FAILURE(startConnected());
    GuiApp& gui = *m_gui;
    MainWindow& w = gui.window();
    ConnectionPage* page = w.connectionPage();
    EXPECT_EQ(child<QPushButton>(*page, "usbConnectButton")->text(), "Disconnect");
    EXPECT_EQ(w.toolButton(MainWindow::Connect)->toolTip(), "Disconnect to device (Ctrl+K)");
    EXPECT_TRUE(child<QLineEdit>(*page, "idDeviceId")->text().startsWith("QX-"));
    EXPECT_FALSE(child<QLineEdit>(*page, "idSerialNo")->text().isEmpty());
    // The first character of the version is the main version, so a second-generation device must
    // report one that starts with "2".
    EXPECT_EQ(child<QLineEdit>(*page, "idVersion")->text().left(1), QString::number(generation()));
    EXPECT_FALSE(child<QLineEdit>(*page, "idMac")->text().isEmpty());
    EXPECT_TRUE(child<QPushButton>(*page, "setPasswordButton")->isEnabled());
    EXPECT_TRUE(child<QPushButton>(*page, "setDefaultsButton")->isEnabled());
    EXPECT_TRUE(child<QPushButton>(*page, "upgradeButton")->isEnabled());
    EXPECT_EQ(w.windowTitle(), QStringLiteral("OSTREL Tool v26.0901 (v%1)").arg(generation()));
    EXPECT_EQ(w.topStatus()->text(), "Change device password!");
    const QString tag = QStringLiteral("gen%1").arg(generation());
    // Indexed by the page number in the loop below: the names must follow the order of the pages,
    // and there must be at least kPageCount of them.
    const char* names[] = {"connection", "settings", "expert", "status", "event", "console"};
    for (int p = 0; p < MainWindow::kPageCount; ++p) {
        w.selectPage(p);
        // Lets the newly selected page lay itself out and paint before the picture is taken.
        QApplication::processEvents();
        saveScreenshot(w, QStringLiteral("connected-%1-page-%2-%3").arg(tag).arg(p).arg(names[p]));
    }

    // The same button disconnects when a device is connected. The checks follow without a wait, so
    // the disconnection must be complete when the click returns.
    w.toolButton(MainWindow::Connect)->click();
    EXPECT_EQ(child<QPushButton>(*page, "usbConnectButton")->text(), "Connect");
    EXPECT_EQ(w.bottomStatus()->text(), "Device is disconnected");
    EXPECT_FALSE(w.toolButton(MainWindow::Read)->isEnabled());
}

TEST_P(ConnectionPageDevice, WrongPasswordColoursTheField) {
    // Only the simulator gets this password; the page still offers the one it started with, so the
    // login is refused.
    ASSERT_NO_FATAL_FAILURE(startWindow(kNoAutoRead, {"--password", "4321"}));
    GuiApp& gui = *m_gui;
    ConnectionPage* page = gui.window().connectionPage();
    auto* button = child<QPushButton>(*page, "usbConnectButton");
    ASSERT_TRUE(waitFor([&] { return button->isEnabled(); }));
    button->click();
    ASSERT_TRUE(
        waitFor([&] { return gui.window().topStatus()->text() == "Wrong device password!"; },
                kDeviceWaitMs));
    auto* field = child<QLineEdit>(*page, "devicePasswordEdit");
    EXPECT_EQ(field->palette().color(QPalette::Base), QColor(205, 92, 92));
    EXPECT_EQ(field->palette().color(QPalette::Text), QColor(Qt::black));  // reads better
    EXPECT_EQ(child<QLabel>(*page, "passwordLabel")->palette().color(QPalette::WindowText),
              QColor(220, 20, 60));
    // The refusal must leave the user on the Connection page, where the password can be corrected.
    EXPECT_EQ(gui.window().currentPage(), 0);
    EXPECT_FALSE(gui.window().toolButton(MainWindow::Read)->isEnabled());
    saveScreenshot(gui.window(),
                   QStringLiteral("connection-wrong-password-gen%1").arg(generation()));

    // The right password: the next identification takes it and the colours go back.
    if (generation() == 1) {
        // After a refused login the first generation stays connected, so the connection has to be
        // ended by hand before the next try.
        field->setText("4321");
        gui.window().toolButton(MainWindow::Connect)->click();  // disconnect
    } else {
        field->setText("4321");  // the second generation disconnected by itself
    }
    // Both conditions are needed, since the button can also be enabled while it reads
    // "Disconnect", and a click would then do the opposite.
    ASSERT_TRUE(
        waitFor([&] { return button->isEnabled() && button->text() == "Connect"; }, kDeviceWaitMs));
    button->click();
    ASSERT_TRUE(waitFor([&] { return gui.window().toolButton(MainWindow::Read)->isEnabled(); },
                        kDeviceWaitMs));
    EXPECT_EQ(field->palette().color(QPalette::Base), QColor(Qt::white));
    EXPECT_EQ(gui.window().topStatus()->text(), "");
}

TEST_P(ConnectionPageDevice, ResetReconnectsOnlyTheSecondGeneration) {
    ASSERT_NO_FATAL_FAILURE(startConnected());
    GuiApp& gui = *m_gui;
    MainWindow& w = gui.window();
    auto* button = child<QPushButton>(*w.connectionPage(), "usbConnectButton");
    auto* deviceId = child<QLineEdit>(*w.connectionPage(), "idDeviceId");
    w.toolButton(MainWindow::Reset)->click();
    // The text was "Disconnect" before the reset, so the change to "Connect" has to be seen first.
    // Waiting straight for "Disconnect" would succeed at once and prove no reconnection.
    ASSERT_TRUE(waitFor([&] { return button->text() == "Connect"; }, kDeviceWaitMs))
        << "no disconnect on reset";
    EXPECT_TRUE(deviceId->text().isEmpty());
    if (generation() == 2) {
        ASSERT_TRUE(waitFor([&] { return button->text() == "Disconnect"; }, kDeviceWaitMs))
            << "no reconnection";
        ASSERT_TRUE(
            waitFor([&] { return w.toolButton(MainWindow::Read)->isEnabled(); }, kDeviceWaitMs));
        // The buttons come with the login; the identification follows it.
        EXPECT_TRUE(waitFor([&] { return !deviceId->text().isEmpty(); }, kDeviceWaitMs));
    } else {
        // The first generation comes back as a port only; nothing connects by itself.
        ASSERT_TRUE(waitFor([&] { return button->isEnabled(); }, kDeviceWaitMs));
        // That something does not happen can't be waited for, so an unwanted reconnection gets
        // this much time to show itself.
        QTest::qWait(1500);
        EXPECT_EQ(button->text(), "Connect");
    }
}

TEST_P(ConnectionPageDevice, ConsoleShowsTypedCommandsOnce) {
    ASSERT_NO_FATAL_FAILURE(startConnected());
    GuiApp& gui = *m_gui;
    MainWindow& w = gui.window();
    w.selectPage(5);
    ConsolePage* console = w.consolePage();
    auto* text = child<ConsoleText>(*console, "consoleText");
    EXPECT_FALSE(text->isReadOnly());
    // Only the increase is checked later, so text already in the console does not matter.
    const int before = console->consoleText().count("status\n");
    // Typing "statux", removing the "x" and adding "s" leaves "status", which shows that Backspace
    // changes the collected line and not just the display.
    QTest::keyClicks(text, "statux");
    QTest::keyClick(text, Qt::Key_Backspace);
    QTest::keyClicks(text, "s");
    EXPECT_EQ(console->typedLine(), "status");
    QTest::keyClick(text, Qt::Key_Return);
    EXPECT_TRUE(console->typedLine().isEmpty());
    // Each generation heads its status report differently; seeing the heading proves that the
    // command reached the device.
    const char* answer = generation() == 1 ? "Status Information" : "GENERAL STATUS";
    ASSERT_TRUE(waitFor([&] { return console->consoleText().contains(answer); }, kDeviceWaitMs));
    // Leaves time for a late second copy to arrive. With one, the count would rise by 2 and the
    // check below would fail.
    QTest::qWait(300);
    // The typed line shows once, as typed; the sender adds no second copy.
    EXPECT_EQ(console->consoleText().count("status\n") - before, 1)
        << console->consoleText().toStdString();
    saveScreenshot(w, QStringLiteral("console-typed-gen%1").arg(generation()));
}

TEST_P(ConnectionPageDevice, ReadingAfterConnectionReadsByItself) {
    // Nothing but the connection is clicked in this test; the read that ends in the success text
    // has to start by itself.
    ASSERT_NO_FATAL_FAILURE(startWindow(""));  // [SYSTEM] AutoRead is 1 by default
    GuiApp& gui = *m_gui;
    MainWindow& w = gui.window();
    ConnectionPage* page = w.connectionPage();
    EXPECT_TRUE(child<QCheckBox>(*page, "autoReadCheck")->isChecked());
    auto* button = child<QPushButton>(*page, "usbConnectButton");
    ASSERT_TRUE(waitFor([&] { return button->isEnabled(); }));
    button->click();
    ASSERT_TRUE(waitFor([&] { return w.bottomStatus()->text() == "Read device is successful"; },
                        kDeviceWaitMs))
        << w.bottomStatus()->text().toStdString();
    EXPECT_EQ(deviceValue(gui, generation()), "OSTREL");
    EXPECT_FALSE(child<QLineEdit>(*page, "idDeviceId")->text().isEmpty());
}

TEST_P(ConnectionPageDevice, SetDefaultsAsksFirstAndWritesTheDefaults) {
    ASSERT_NO_FATAL_FAILURE(startConnected());
    GuiApp& gui = *m_gui;
    MainWindow& w = gui.window();
    auto* button = child<QPushButton>(*w.connectionPage(), "setDefaultsButton");
    // Compared as a whole list, so an extra or missing question fails as well as a wrong text.
    const std::vector<std::string> question{
        "[Set Default] Are you sure you want to set device parameters to default?"};

    gui.messages.clear();
    // Serves the first question only. The second click finds no queued answer, and the question is
    // then accepted, so the write goes ahead.
    gui.answers.push_back(Answer::No);
    button->click();
    EXPECT_EQ(gui.messages, question);
    EXPECT_EQ(w.bottomStatus()->text(), "");  // cleared, and nothing started
    EXPECT_EQ(gui.app().core().link().state().job(), 0);

    gui.messages.clear();
    button->click();
    EXPECT_EQ(gui.messages, question);
    ASSERT_TRUE(waitFor([&] { return w.bottomStatus()->text() == "Write device is successful"; },
                        kDeviceWaitMs))
        << w.bottomStatus()->text().toStdString();
}

TEST_P(ConnectionPageDevice, SetPasswordChangesTheDevicePassword) {
    ASSERT_NO_FATAL_FAILURE(startConnected());
    GuiApp& gui = *m_gui;
    MainWindow& w = gui.window();
    // Queued before the click, because the dialog is filled in and closed while the click is still
    // being handled.
    gui.dialogDrivers.push_back([](QDialog& d) {
        child<QLineEdit>(d, "currentPasswordEdit")->setText("6817");
        child<QLineEdit>(d, "newPasswordEdit")->setText("2468");
        child<QLineEdit>(d, "confirmPasswordEdit")->setText("2468");
        child<QPushButton>(d, "okButton")->click();
        return d.result();
    });
    child<QPushButton>(*w.connectionPage(), "setPasswordButton")->click();
    // An empty queue proves that the dialog opened and the driver ran.
    EXPECT_TRUE(gui.dialogDrivers.empty());
    ASSERT_TRUE(
        waitFor([&] { return w.topStatus()->text() == "Device password changed!"; }, kDeviceWaitMs))
        << w.topStatus()->text().toStdString();
    EXPECT_EQ(w.topStatus()->code(), 2);
    // The page must take over the new password as well, or its next login would offer the old one.
    EXPECT_EQ(child<QLineEdit>(*w.connectionPage(), "devicePasswordEdit")->text(), "2468");

    // The next login takes the new password.
    w.toolButton(MainWindow::Connect)->click();
    // Connecting again is the real proof: the helper passes only if the device accepts the
    // password now held by the page.
    ASSERT_NO_FATAL_FAILURE(connect(gui));
    EXPECT_NE(w.topStatus()->text(), "Wrong device password!");
}

std::int64_t nameRowId(const GuiApp& gui, int generation) {
    sqlite3* db = nullptr;
    // 0 stands for "not found", and the caller checks for it before using the ID.
    std::int64_t id = 0;
    if (sqlite3_open_v2((gui.workDir() + "/data.db").c_str(), &db, SQLITE_OPEN_READONLY, nullptr) ==
        SQLITE_OK) {
        const char* sql =
            generation == 1
                ? "SELECT id FROM Ostrel WHERE section='Ostrel' AND parameter='DevName'"
                : "SELECT id FROM Ostrel_v2 WHERE section='system' AND parameter='name'";
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) == SQLITE_OK &&
            sqlite3_step(st) == SQLITE_ROW)
            id = sqlite3_column_int64(st, 0);
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return id;
}

TEST_P(ConnectionPageDevice, ReadThenWriteAChangeMadeThroughTheStore) {
    ASSERT_NO_FATAL_FAILURE(startConnected());
    GuiApp& gui = *m_gui;
    MainWindow& w = gui.window();
    // The window may open and close between two looks of a timer: catch its Show event instead.
    bool progressSeen = false;
    ShowWatcher watcher([&] { progressSeen = true; });
    // Installed before the click, so that even a window shown at once is noticed.
    w.progressWindow()->installEventFilter(&watcher);

    w.toolButton(MainWindow::Read)->click();
    ASSERT_TRUE(waitFor([&] { return w.bottomStatus()->text() == "Read device is successful"; },
                        kDeviceWaitMs))
        << w.bottomStatus()->text().toStdString();
    EXPECT_EQ(w.bottomStatus()->code(), 2);
    EXPECT_TRUE(progressSeen);
    EXPECT_FALSE(w.isProgressOpen());
    EXPECT_EQ(deviceValue(gui, generation()), "OSTREL");
    // Keeps the write from following directly on the read's success message.
    QTest::qWait(kSettleMs);

    // The store addresses the parameter by row ID, so the ID of the device name is looked up
    // first, in the same row that deviceValue reads.
    const std::int64_t id = nameRowId(gui, generation());
    ASSERT_NE(id, 0);
    ASSERT_TRUE(gui.app().parameterStore().setParameterValue(KeyColumn::Id, id, "GUITEST"));
    gui.messages.clear();
    w.toolButton(MainWindow::Write)->click();
    // Guards the index below. Only the first message is compared, so others may follow it.
    ASSERT_FALSE(gui.messages.empty());
    EXPECT_EQ(gui.messages[0], "[Write device] Are you sure you are modifying the device?");
    ASSERT_TRUE(waitFor([&] { return w.bottomStatus()->text() == "Write device is successful"; },
                        kDeviceWaitMs))
        << w.bottomStatus()->text().toStdString();
    // The device column held "OSTREL" after the read; it must hold the new name once the write has
    // succeeded.
    EXPECT_EQ(deviceValue(gui, generation()), "GUITEST");
}

// Runs each TEST_P once per generation. The suffix makes the names readable, such as
// ConnectIdentifiesTheDevice/Gen2; GoogleTest allows only letters, digits and underscores there.
INSTANTIATE_TEST_SUITE_P(Generations, ConnectionPageDevice, ::testing::Values(1, 2),
                         [](const auto& info) { return "Gen" + std::to_string(info.param); });

// A first-generation file loaded while a second-generation device is connected is converted,
// and the title keeps the device's main version.
TEST(ConnectionPageLoad, OlderFileIsTakenIntoTheConnectedDevicesVersion) {
    // Declared before the window, so both simulators outlive it.
    DevSim first(1), second(2);
    // Port 1 is the first generation and port 2 the second; the ini starts on port 1.
    GuiApp gui("[SERIAL]\r\nPort=1\r\nNode1=" + first.linkPath().toStdString() +
               "\r\nNode2=" + second.linkPath().toStdString() + "\r\n[SYSTEM]\r\nAutoRead=0\r\n");
    ASSERT_TRUE(gui.startAndLogin());
    MainWindow& w = gui.window();
    ConnectionPage* page = w.connectionPage();
    auto* button = child<QPushButton>(*page, "usbConnectButton");
    auto* deviceId = child<QLineEdit>(*page, "idDeviceId");
    // Used once for each device. The wait for the ID tells something the second time only if the
    // disconnection has emptied the field.
    auto connectAndIdentify = [&] {
        EXPECT_TRUE(waitFor([&] { return button->isEnabled(); }));
        button->click();
        EXPECT_TRUE(waitFor([&] { return !deviceId->text().isEmpty(); }, kDeviceWaitMs));
        QTest::qWait(kSettleMs);
    };

    connectAndIdentify();
    ASSERT_EQ(w.windowTitle(), "OSTREL Tool v26.0901 (v1)");
    w.toolButton(MainWindow::Read)->click();
    ASSERT_TRUE(waitFor([&] { return w.bottomStatus()->text() == "Read device is successful"; },
                        kDeviceWaitMs));
    QTest::qWait(kSettleMs);
    const QString file = QString::fromStdString(gui.documents().file("first.qxf"));
    // File choices are queued before the click that asks for them, here for Save and later for
    // Load.
    gui.fileAnswers.push_back(file);
    w.toolButton(MainWindow::Save)->click();
    ASSERT_TRUE(QFileInfo::exists(file));
    w.toolButton(MainWindow::Connect)->click();  // disconnect

    // The port is changed only after the first device is disconnected, so the next click on
    // Connect opens the second one.
    gui.app().core().connection().choosePort(2);
    connectAndIdentify();
    ASSERT_EQ(w.windowTitle(), "OSTREL Tool v26.0901 (v2)");
    gui.messages.clear();
    gui.fileAnswers.push_back(file);
    w.toolButton(MainWindow::Load)->click();
    ASSERT_EQ(gui.messages.size(), 1u);
    EXPECT_EQ(gui.messages[0],
              "[Version problem] The file version is older than the connected device and needs to "
              "be converted. "
              "Please check the converted data!");
    EXPECT_EQ(w.windowTitle(), "OSTREL Tool v26.0901 (v2)");
    EXPECT_EQ(gui.app().core().mainVersion(), 2);
    EXPECT_EQ(gui.app().parameterStore().currentTable(), "Ostrel_v2");
    // The first-generation server port "U9999" is now the port and the UDP switch, and its key
    // has the second generation's "0x", in the edited and the file values.
    SqlDatabase& db = gui.app().core().database();
    // Joining the two columns lets one query check both: "9999|9999" means that the edited value
    // and the file value were converted alike.
    EXPECT_EQ(db.selectValue("Ostrel_v2", "value || '|' || file_value", "id=1802"), "9999|9999");
    EXPECT_EQ(db.selectValue("Ostrel_v2", "value", "id=1803"), "1");
    EXPECT_EQ(db.selectValue("Ostrel_v2", "value", "id=1807"),
              "0x00112233445566778899AABBCCDDEEFF");
}

}  // namespace
}  // namespace ostrel::ui::test
