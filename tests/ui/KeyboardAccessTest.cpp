// The window from the keyboard and for assistive technology: the toolbar jobs' shortcuts, the
// help overlay, the names read out for every field and button, the Tab order.
#include "GuiTestSupport.h"

#include "store/SettingsForm.h"
#include "ui/pages/ConnectionPage.h"
#include "ui/pages/SettingsPage.h"
#include "ui/pages/StatusIndicator.h"
#include "ui/pages/StatusLook.h"
#include "ui/widgets/AccessibleNames.h"
#include "ui/widgets/KeyboardHelp.h"
#include "ui/widgets/NamedPalette.h"
#include "ui/widgets/StatusLine.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <map>
#include <set>

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

namespace ostrel::ui::test {
namespace {

// What Tab visits from the first focusable widget under root, in order, until it leaves root
// or comes round again: object names (or the class and text of an unnamed widget).
QStringList tabWalk(QWidget& root) {
    // Keyboard focus belongs to the active window, so a top-level root such as a dialog is
    // activated first. For a root inside another window the caller must have activated that window
    // already.
    if (root.isWindow()) {
        root.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&root)) << root.objectName().toStdString();
    }
    QWidget* first = nullptr;
    // The focus chain is a ring through the whole window, so this loop also passes widgets outside
    // root and ends when it is back at root. The conditions keep the first widget inside root that
    // Tab could really land on.
    for (QWidget* c = root.nextInFocusChain(); c != &root; c = c->nextInFocusChain()) {
        if (root.isAncestorOf(c) && c->isVisible() && c->isEnabled() &&
            (c->focusPolicy() & Qt::TabFocus)) {
            first = c;
            break;
        }
    }
    QStringList visited;
    // Nothing under root takes Tab: the empty list is a valid answer, and the Status page is
    // expected to give it.
    if (!first) return visited;
    first->setFocus(Qt::TabFocusReason);
    std::set<QWidget*> seen;
    // The focus is read again after each real Tab key rather than taken from the chain, so the
    // list shows where Qt actually goes. The walk ends when focus is lost, leaves root or meets a
    // widget already seen. A widget that keeps Tab for itself also ends it, as it is still focused
    // on the next turn.
    for (QWidget* focus = QApplication::focusWidget();
         focus && root.isAncestorOf(focus) && !seen.count(focus);
         focus = QApplication::focusWidget()) {
        seen.insert(focus);
        QString name = focus->objectName();
        // A widget without an object name still gets an entry a failure message can show: an
        // unnamed push button with the text Close is listed as QPushButton:Close.
        if (name.isEmpty()) {
            name = QString::fromLatin1(focus->metaObject()->className());
            if (auto* button = qobject_cast<QAbstractButton*>(focus))
                name += QLatin1Char(':') + button->text();
        }
        visited << name;
        QTest::keyClick(focus, Qt::Key_Tab);
    }
    return visited;
}

// Gives each test a logged-in, active main window. press sends keys through whatever has the focus
// there, and unnamedWidgets collects the widgets a screen reader could not announce.
class KeyboardAccessTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp keeps the test body from running, so the tests can rely on a
        // window that has started and is active.
        ASSERT_TRUE(gui.startAndLogin());
        MainWindow& w = gui.window();
        w.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    }
    // The keys as the user types them into the main window (a dialog closed before may have
    // left it inactive).
    void press(const QKeySequence& keys) {
        gui.window().activateWindow();
        // A failure here leaves press but not the calling test, which goes on and fails at its own
        // checks.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&gui.window()));
        QWidget* target = QApplication::focusWidget();
        // With nothing focused the window itself receives the key, which is enough for a
        // window-wide shortcut.
        if (!target) target = &gui.window();
        // Just the first combination of the sequence is typed, so press suits shortcuts of one
        // chord such as Ctrl+Shift+K, not sequences of several.
        const QKeyCombination key = keys[0];
        QTest::keyClick(target, key.key(), key.keyboardModifiers());
    }
    // The visible interactive widgets under root that nothing names for assistive technology.
    static QStringList unnamedWidgets(QWidget& root) {
        // Returns entries such as portCombo (QComboBox) instead of a count, so that a comparison
        // with the empty string prints the offenders when it fails.
        QStringList unnamed;
        for (QWidget* w : root.findChildren<QWidget*>()) {
            // Hidden widgets are passed over, so the page or dialog must be showing before the
            // call; otherwise the result is empty without having checked anything.
            if (!w->isVisible() || !isInteractive(*w)) continue;
            if (spokenName(*w).isEmpty())
                unnamed << QStringLiteral("%1 (%2)").arg(w->objectName(),
                                                         w->metaObject()->className());
        }
        return unnamed;
    }
    GuiApp gui;
};

TEST_F(KeyboardAccessTest, ToolTipsShowTheShortcutsAndTheShortcutsRunTheJobs) {
    MainWindow& w = gui.window();
    const struct {
        MainWindow::Tool tool;
        const char* tooltip;
        const char* name;
    } tools[] = {
        {MainWindow::Connect, "Connect to device (Ctrl+K)", "Connect to device"},
        {MainWindow::Cloud, "Connect to cloud server (Ctrl+Shift+K)", "Connect to cloud server"},
        {MainWindow::Read, "Read device (Ctrl+R)", "Read device"},
        {MainWindow::Write, "Write device (Ctrl+W)", "Write device"},
        {MainWindow::Reset, "Reset device (Ctrl+Shift+R)", "Reset device"},
        {MainWindow::Load, "Load file (Ctrl+L)", "Load file"},
        {MainWindow::Save, "Save file (Ctrl+S)", "Save file"},
        {MainWindow::Export, "Export file (Ctrl+E)", "Export file"},
        {MainWindow::ProgramSettings, "Program settings (Ctrl+,)", "Program settings"},
    };
    // Each tool is disabled while its key is pressed, so no job starts in this loop, and the spy
    // shows that the key did not click the button. The former state is put back because Save,
    // Load, Export and Program settings must be enabled for the steps below.
    for (const auto& t : tools) {
        QPushButton* button = w.toolButton(t.tool);
        EXPECT_EQ(button->toolTip(), t.tooltip);
        EXPECT_EQ(button->accessibleName(), t.name);
        QSignalSpy clicks(button, &QPushButton::clicked);
        // A disabled tool's job does not run from its key either.
        const bool wasEnabled = button->isEnabled();
        button->setEnabled(false);
        press(shortcutOf(t.tool));
        EXPECT_EQ(clicks.count(), 0) << t.name;
        button->setEnabled(wasEnabled);
    }
    // The connected face changes the tooltip and the accessible name together; the shortcut in the
    // tooltip stays the same. The face is set back before the jobs run.
    w.setUsbConnectedFace(true);
    EXPECT_EQ(w.toolButton(MainWindow::Connect)->toolTip(), "Disconnect to device (Ctrl+K)");
    EXPECT_EQ(w.toolButton(MainWindow::Connect)->accessibleName(), "Disconnect to device");
    w.setUsbConnectedFace(false);

    // The enabled file and settings jobs run from their keys: each asks its file or dialog.
    const QString saved = QString::fromStdString(gui.documents().file("keys.qxf"));
    // Each queued answer stands for one file the user picks. Save has to come first, because Load
    // then opens the very file it wrote.
    gui.fileAnswers.push_back(saved);
    press(shortcutOf(MainWindow::Save));
    EXPECT_TRUE(QFileInfo::exists(saved));
    gui.fileAnswers.push_back(saved);
    press(shortcutOf(MainWindow::Load));
    // An empty queue shows that both jobs asked for their file; the status text then shows that
    // the load went through.
    EXPECT_TRUE(gui.fileAnswers.empty());
    EXPECT_EQ(w.bottomStatus()->text(), "File loaded");
    for (MainWindow::Tool tool : {MainWindow::Export, MainWindow::ProgramSettings}) {
        QString shown;
        // The driver must run within press: shown is captured by reference, is read straight
        // afterwards and ends with this turn of the loop. Rejecting the dialog ends the job
        // without an export or changed settings.
        gui.dialogDrivers.push_back([&shown](QDialog& d) {
            shown = d.objectName();
            return int(QDialog::Rejected);
        });
        press(shortcutOf(tool));
        EXPECT_TRUE(gui.dialogDrivers.empty()) << int(tool);
        EXPECT_FALSE(shown.isEmpty()) << int(tool);
    }
}

TEST_F(KeyboardAccessTest, HelpOverlayListsEveryShortcutAndEscapeClosesIt) {
    // Every key that opens the help gets its own round, with a new driver and fresh results.
    for (const QKeySequence& keys : helpShortcuts()) {
        QStringList lines;
        bool closedByEscape = false;
        gui.dialogDrivers.push_back([&](QDialog& d) {
            // If another kind of dialog appears, the cast gives null, lines stays empty and the
            // checks for the shortcuts below fail.
            if (auto* help = qobject_cast<KeyboardHelp*>(&d)) lines = help->lines();
            QTest::keyClick(&d, Qt::Key_Escape);
            // Rejected is 0, which is also the result of a QDialog nobody has answered yet, so it
            // is the second half, the dialog being hidden, that shows Escape closed it.
            closedByEscape = d.result() == QDialog::Rejected && !d.isVisible();
            return d.result();
        });
        press(keys);
        ASSERT_TRUE(gui.dialogDrivers.empty()) << keys.toString().toStdString();
        EXPECT_TRUE(closedByEscape);
        // Each line of the overlay is expected as the keys, a tab character and the job, with the
        // keys written as QKeySequence::toString gives them.
        for (const ToolShortcut& s : toolShortcuts())
            EXPECT_TRUE(lines.contains(s.keys.toString() + '\t' + QString::fromLatin1(s.job)))
                << s.job;
    }
}

TEST_F(KeyboardAccessTest, EveryVisibleFieldAndButtonOfEveryPageHasAName) {
    MainWindow& w = gui.window();
    for (int page = 0; page < MainWindow::kPageCount; ++page) {
        w.selectPage(page);
        // Lets the newly selected page finish showing, since the check below looks at visible
        // widgets.
        QApplication::processEvents();
        // The search starts at the main window, not the page, so the toolbar and the tabs are
        // checked again with every page.
        EXPECT_EQ(unnamedWidgets(w).join(", ").toStdString(), "")
            << MainWindow::pageTitle(page).toStdString();
    }
}

TEST_F(KeyboardAccessTest, EveryVisibleFieldAndButtonOfTheDialogsHasAName) {
    const struct {
        MainWindow::Tool tool;
        const char* dialog;
    } dialogs[] = {{MainWindow::Export, "filePasswordDialog"},
                   {MainWindow::ProgramSettings, "programSettingsDialog"}};
    for (const auto& d : dialogs) {
        // The starting text makes a dialog that never opens fail: without it an empty list would
        // look like a dialog with every widget named.
        QStringList unnamed{QStringLiteral("not shown")};
        QString shown;
        gui.dialogDrivers.push_back([&](QDialog& dialog) {
            shown = dialog.objectName();
            unnamed = unnamedWidgets(dialog);
            return int(QDialog::Rejected);
        });
        gui.window().toolButton(d.tool)->click();
        EXPECT_EQ(shown, d.dialog);
        EXPECT_EQ(unnamed.join(", ").toStdString(), "") << d.dialog;
    }
    // Shown directly and without a driver, because show() does not block. The overlay is a local
    // object with the window as parent; it is destroyed at the end of the test, before the
    // fixture's window, so it is not deleted twice.
    KeyboardHelp help(&gui.window());
    help.show();
    EXPECT_EQ(unnamedWidgets(help).join(", ").toStdString(), "");
}

// No two visible widgets of a page answer the same Alt+letter, and a label's letter reaches a
// field.
TEST_F(KeyboardAccessTest, MnemonicsDoNotClashOnAPage) {
    MainWindow& w = gui.window();
    // Captures the character after an ampersand, the one Qt underlines: S for a button with the
    // text &Save.
    const QRegularExpression mnemonic(QStringLiteral("&([^&])"));
    for (int page = 0; page < MainWindow::kPageCount; ++page) {
        w.selectPage(page);
        QApplication::processEvents();
        // Made anew for each page, so two pages may use the same letter; a clash counts within one
        // page.
        std::map<QChar, QString> owners;
        for (QWidget* widget : w.pageWindow(page)->findChildren<QWidget*>()) {
            if (!widget->isVisible()) continue;
            QString text;
            // A widget that is neither a button nor a label keeps an empty text and drops out at
            // the match below.
            if (auto* button = qobject_cast<QAbstractButton*>(widget)) text = button->text();
            if (auto* label = qobject_cast<QLabel*>(widget)) {
                text = label->text();
                if (mnemonic.match(text).hasMatch()) {
                    // A label cannot take the focus itself: its Alt+letter goes to its buddy, and
                    // without one the letter would lead nowhere.
                    EXPECT_NE(label->buddy(), nullptr) << text.toStdString();
                }
            }
            const QRegularExpressionMatch m = mnemonic.match(text);
            if (!m.hasMatch()) continue;
            // Case does not matter for Alt+letter, so &Save and Re&set both give s and clash.
            const QChar letter = m.captured(1).at(0).toLower();
            // emplace leaves an existing entry alone, so on a clash at->second is still the first
            // owner's text and the message names both widgets.
            const auto [at, fresh] = owners.emplace(letter, text);
            EXPECT_TRUE(fresh) << MainWindow::pageTitle(page).toStdString() << ": "
                               << text.toStdString() << " and " << at->second.toStdString();
        }
    }
}

// A Settings field drawn in a warning colour says why in its tooltip and description, named
// after its label; a plain field says nothing.
TEST_F(KeyboardAccessTest, SettingsFieldColoursAreSaidAsText) {
    MainWindow& w = gui.window();
    w.selectPage(page::kSettings);
    QApplication::processEvents();
    // The cast is unchecked and relies on selectPage above: pages such as Settings do not exist
    // until they are first selected.
    auto* page = static_cast<SettingsPage*>(w.pageWindow(page::kSettings));
    page->box(settings::control::channel(settings::channelOf(1, settings::Link::Modem)))->click();
    QLineEdit* apn1 = page->field(settings::control::kApn1);
    // The APN is emptied between clicks on the modem box of server 1, so that the page meets an
    // empty APN while that channel is being switched.
    apn1->clear();
    page->box(settings::control::channel(settings::channelOf(1, settings::Link::Modem)))->click();
    page->box(settings::control::channel(settings::channelOf(1, settings::Link::Modem)))->click();
    // The two palette entries that mark a warning ground in this test; a field with any other
    // ground counts as plain.
    const QColor coral = NamedPalette::qcolor(9);
    const QColor golden = NamedPalette::qcolor(19);
    // Counts the coloured fields, because without one the loop would check just the plain side and
    // still pass.
    int coloured = 0;
    for (QLineEdit* edit : page->findChildren<QLineEdit*>()) {
        if (!edit->isVisible()) continue;
        const QColor ground = edit->palette().color(QPalette::Base);
        const std::string name = edit->objectName().toStdString();
        if (ground == coral || ground == golden) {
            ++coloured;
            EXPECT_TRUE(edit->toolTip().startsWith(edit->accessibleName() + ": ")) << name;
            // Needed beside the check above: with an empty name, a tooltip starting with a bare
            // colon and space would satisfy it.
            EXPECT_FALSE(edit->accessibleName().isEmpty()) << name;
            EXPECT_EQ(edit->accessibleDescription(), edit->toolTip()) << name;
        } else {
            EXPECT_EQ(edit->toolTip(), "") << name;
        }
    }
    EXPECT_GT(coloured, 0);
    // The exact sentence is checked if the field really ended up empty and coral. It shows the
    // form the loop expects: the label's name, a colon and the reason.
    if (apn1->text().isEmpty() && apn1->palette().color(QPalette::Base) == coral) {
        EXPECT_EQ(apn1->toolTip(), "SIM #1 APN: required when a server is reached via Modem");
    }
    EXPECT_EQ(page->field(settings::control::host(1))->accessibleName(),
              "Server #1 IP address / domain");
}

// An indicator's colour is said as text; a tooltip the page gives stays.
TEST(StatusIndicatorText, StateIsSaidAsText) {
    ensureQApplication();
    // With no state yet the tooltip stays empty, but the description still says so in words.
    StatusIndicator indicator(QStringLiteral("Power"), indicator_state::kNone);
    EXPECT_EQ(indicator.accessibleName(), "Power");
    EXPECT_EQ(indicator.toolTip(), "");
    EXPECT_EQ(indicator.accessibleDescription(), "No value");
    const struct {
        int state;
        const char* meaning;
    } states[] = {{indicator_state::kError, "Error or active"},
                  {indicator_state::kOk, "OK"},
                  {indicator_state::kWarning, "Warning or not tested"},
                  {indicator_state::kOutputOn, "On"},
                  {indicator_state::kOutputOff, "Off"}};
    // Each setState replaces the text the indicator itself set for the state before.
    for (const auto& s : states) {
        indicator.setState(s.state);
        EXPECT_EQ(indicator.toolTip(), s.meaning);
        EXPECT_EQ(indicator.accessibleDescription(), s.meaning);
    }
    // This has to come last: once the page has given a tooltip, setState keeps it, and the
    // description follows it instead of the state's own meaning.
    indicator.setToolTip(QStringLiteral("Not tested"));
    indicator.setState(indicator_state::kError);
    EXPECT_EQ(indicator.toolTip(), "Not tested");
    EXPECT_EQ(indicator.accessibleDescription(), "Not tested");
}

// The port list says which device node each port name stands for.
TEST(PortListNodes, EachPortShowsItsDeviceNode) {
    // A free pseudo-terminal stands for the device's port.
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    // The terminal's other end cannot be opened until grantpt and unlockpt have been called on the
    // master.
    ASSERT_EQ(::grantpt(master), 0);
    ASSERT_EQ(::unlockpt(master), 0);
    // ptsname returns a buffer that a later call may overwrite, so the name is copied at once.
    const std::string node = ::ptsname(master);
    // Maps port 1 to the terminal's node, for example /dev/pts/5. The master stays open until the
    // list has been checked, because the node lasts only as long as it does.
    GuiApp gui("[SERIAL]\r\nPort=1\r\nNode1=" + node + "\r\n");
    ASSERT_TRUE(gui.startAndLogin());
    auto* ports = child<QComboBox>(*gui.window().connectionPage(), "portCombo");
    ASSERT_GT(ports->count(), 0);
    // Entries are looked up by the port number in their data, not by their text; findData gives -1
    // when the port is not listed.
    const int first = ports->findData(1);
    ASSERT_GE(first, 0);
    EXPECT_EQ(ports->itemData(first, Qt::ToolTipRole).toString(), QString::fromStdString(node));
    EXPECT_EQ(ports->itemData(first, Qt::AccessibleDescriptionRole).toString(),
              QString::fromStdString(node));
    // The combo box's own tooltip speaks of the current entry, so it is compared when port 1 is
    // selected: COM1: /dev/pts/5 in the example above.
    if (ports->currentIndex() == first) {
        EXPECT_EQ(ports->toolTip(), "COM1: " + QString::fromStdString(node));
    }
    ::close(master);
}

// Tab follows each page's and dialog's reading order, skipping what is read-only or disabled
// (a freshly started window: no device, so the device's buttons are disabled).
TEST_F(KeyboardAccessTest, TabWalksEveryPageAndDialogInReadingOrder) {
    const struct {
        int page;
        const char* order;
    } pages[] = {
        {page::kConnection,
         "devicePasswordEdit visiblePasswordCheck portCombo portRefreshButton autoReadCheck "
         "deviceIdEdit identityDeviceRadio"},
        {page::kSettings,
         "ethernetCheck1 wifiCheck1 modemCheck1 ethernetCheck2 wifiCheck2 modemCheck2 "
         "ethernetCheck3 wifiCheck3 modemCheck3 ethernetCheck4 wifiCheck4 modemCheck4 orderRadio0 "
         "dhcpCheck wifiCheck testCodeEdit testPeriodEdit periodUnitList apn1Edit apn2Edit "
         "smsForwardEdit inputTypeList1 inputTypeList2 inputTypeList3 inputTypeList4 telcoCheck "
         "serialModeList outputTypeList1 outputTypeList2"},
        {page::kExpert,
         "groupSelector expansionCheck deviceDifferenceCheck defaultDifferenceCheck "
         "fileDifferenceCheck parameterList"},
        {page::kStatus, ""},
        {page::kEvent, "eventList"},
        {page::kConsole, "consoleText saveLogButton"},
    };
    MainWindow& w = gui.window();
    for (const auto& p : pages) {
        w.selectPage(p.page);
        QApplication::processEvents();
        // The walk ends when Tab leaves the page for the rest of the window. The empty order of
        // the Status page means that nothing on it takes Tab.
        EXPECT_EQ(tabWalk(*w.pageWindow(p.page)).join(' ').toStdString(), p.order)
            << MainWindow::pageTitle(p.page).toStdString();
    }
    const struct {
        MainWindow::Tool tool;
        const char* dialog;
        const char* order;
    } dialogs[] = {
        {MainWindow::Export, "filePasswordDialog",
         "filePasswordEdit visiblePasswordCheck okButton cancelButton"},
        {MainWindow::ProgramSettings, "programSettingsDialog",
         "setProgramPasswordButton verifyWriteCheck customCloudEnableCheck ipAddressEdit portEdit "
         "encryptionKeyEdit okButton cancelButton"},
    };
    for (const auto& d : dialogs) {
        // Differs from an empty walk, so a failure tells a dialog that did not open from one
        // without a Tab stop.
        QString walked = QStringLiteral("not shown");
        gui.dialogDrivers.push_back([&walked](QDialog& dialog) {
            QApplication::processEvents();
            // Must run while the dialog is open. Tab goes round inside a dialog, so the walk ends
            // on reaching its first widget again.
            walked = tabWalk(dialog).join(' ');
            return int(QDialog::Rejected);
        });
        w.toolButton(d.tool)->click();
        EXPECT_EQ(walked.toStdString(), d.order) << d.dialog;
    }
    QString helpWalk;
    gui.dialogDrivers.push_back([&helpWalk](QDialog& dialog) {
        QApplication::processEvents();
        helpWalk = tabWalk(dialog).join(' ');
        return int(QDialog::Rejected);
    });
    // The help has no toolbar button here and is opened by its key; press activates the main
    // window again after the dialogs before it.
    press(QKeySequence(Qt::Key_F1));
    EXPECT_EQ(helpWalk.toStdString(), "closeButton");
}

// Enter presses a dialog's default button, Escape its cancel button.
TEST_F(KeyboardAccessTest, EnterAndEscapeAnswerTheDialogs) {
    const struct {
        Qt::Key key;
        int result;
    } keys[] = {{Qt::Key_Return, QDialog::Accepted}, {Qt::Key_Escape, QDialog::Rejected}};
    for (const auto& k : keys) {
        // Neither Accepted (1) nor Rejected (0), so a dialog that never opens matches neither row.
        int result = -1;
        gui.dialogDrivers.push_back([&](QDialog& d) {
            QApplication::processEvents();
            auto* password = child<QLineEdit>(d, "filePasswordEdit");
            password->setFocus();
            password->setText(QStringLiteral("secret"));
            // The key goes to the password field, not to a button, so it is the dialog that must
            // turn Return into OK and Escape into Cancel. The text is the same in both rounds, so
            // only the key can make the difference.
            QTest::keyClick(password, k.key);
            result = d.result();
            return d.result();
        });
        // Accepting the password leads on to the question for a file, which needs an answer ready.
        gui.fileAnswers.push_back(QString::fromStdString(gui.documents().file("keys.qxf")));
        gui.window().toolButton(MainWindow::Export)->click();
        EXPECT_EQ(result, k.result) << int(k.key);
        // After Escape no file is asked for, so the unused answer is dropped here.
        gui.fileAnswers.clear();
    }
}

}  // namespace
}  // namespace ostrel::ui::test
