// The Settings page in the real window offscreen, for both generations: the groups and labels,
// what a read configuration shows, the user's ticks, typing and picks reaching the store (and
// nothing else), the event code picker, the layout at the window's smallest size with
// screenshots (run a second time at QT_SCALE_FACTOR=2), and Write against the simulated device
// sending exactly the changed lines.
#include "GuiTestSupport.h"

#include "app/ToolCore.h"
#include "store/ParameterStore.h"
#include "store/ResultSet.h"
#include "store/SettingsForm.h"
#include "store/SqlDatabase.h"
#include "support/SettingsConfigText.h"
#include "ui/pages/ConnectionPage.h"
#include "ui/pages/ConsolePage.h"
#include "ui/pages/SettingsPage.h"
#include "ui/widgets/Contrast.h"
#include "ui/widgets/NamedPalette.h"
#include "ui/widgets/StatusLine.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

#include <set>

namespace ostrel::ui::test {
namespace {

namespace c = settings::control;
// Limit in milliseconds for a single wait. The write test waits separately for the connect button,
// the connection, the read and the write, so its total may be several times this.
constexpr int kDeviceWaitMs = 20000;

// Text that start() appends continues in [SYSTEM] until it opens a section of its own, as
// "[DEBUG]" does in the write test.
std::string versionIni(int generation) {
    return "[SYSTEM]\r\nToolVer=" + std::to_string(generation) + "\r\nAutoRead=0\r\n";
}

class SettingsPageTest : public ::testing::TestWithParam<int> {
protected:
    int generation() const { return GetParam(); }

    void start(const std::string& extraIni = {}) {
        gui = std::make_unique<GuiApp>(versionIni(generation()) + extraIni);
        ASSERT_TRUE(gui->startAndLogin());
        gui->window().resize(MainWindow::kMinimumWidth, MainWindow::kMinimumHeight);
        gui->window().show();
        gui->window().activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&gui->window()));
        gui->window().selectPage(page::kSettings);
        page = static_cast<SettingsPage*>(gui->window().pageWindow(page::kSettings));
        ASSERT_NE(page, nullptr);
    }
    ToolCore& core() { return gui->app().core(); }
    // Where the text of a radio button starts and ends, in the coordinates of its parent; its
    // round indicator starts at the button's left edge.
    static int radioTextLeft(QRadioButton& radio) {
        QStyleOptionButton option;
        option.initFrom(&radio);
        return radio.x() + radio.style()
                               ->subElementRect(QStyle::SE_RadioButtonContents, &option, &radio)
                               .left();
    }
    static int radioTextRight(QRadioButton& radio) {
        return radioTextLeft(radio) +
               radio.fontMetrics().horizontalAdvance(radio.text().remove('&'));
    }
    // "Reporting order" stands as far from the first radio button as each button's text from
    // the next button.
    void expectOrderLabelApart() {
        QLabel* label = nullptr;
        for (QLabel* l : page->findChildren<QLabel*>())
            if (l->text() == "Reporting order") label = l;
        ASSERT_NE(label, nullptr);
        QRadioButton* first = page->orderButton(settings::ReportingOrder::OnePathByChannel);
        QRadioButton* second = page->orderButton(settings::ReportingOrder::OnePathByServer);
        ASSERT_EQ(label->parentWidget(), first->parentWidget());
        const int labelTextRight = label->x() + label->contentsRect().left() + label->indent() +
                                   label->fontMetrics().horizontalAdvance(label->text());
        const int labelGap = first->x() - labelTextRight;
        const int buttonGap = second->x() - radioTextRight(*first);
        EXPECT_GE(labelGap, buttonGap) << "label text ends at " << labelTextRight
                                       << ", the first button starts at " << first->x();
    }
    void load(const std::string& text) {
        ASSERT_TRUE(core().store().applyConfigurationText(text, ConfigSource::Device,
                                                          ParameterStore::kJobRead));
        gui->window().selectPage(page::kSettings);
    }
    std::string table() { return std::string(core().store().currentTable()); }
    // The edited value of a row (by id, or by v1_id in the second generation), "<NULL>" for NULL.
    std::string value(long long number, bool ownId = false) {
        const bool byId = generation() == 1 || ownId;
        return core().database().selectValue(table(), "IFNULL(value,'<NULL>')",
                                             byId ? "id=?1" : "v1_id=?1",
                                             {static_cast<std::int64_t>(number)});
    }
    // Rows whose edited value differs from what the device holds.
    int editedRows() {
        return std::stoi(core().database().selectValue(
            table(), "COUNT(*)", "section IS NOT NULL AND value IS NOT device_value"));
    }
    void type(QLineEdit* edit, const QString& text) {
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, text);
    }
    void leave() { page->orderButton(settings::ReportingOrder::Expert)->setFocus(); }
    // Messages are the real modal boxes; each is closed with Enter as a person would, and its
    // text is kept. Nothing else gives the window its activation back.
    void closeRealMessagesWithEnter(std::vector<QString>& texts) {
        gui->app().dialogs().setMessageHook({});
        auto* enter = new QTimer(page);
        QObject::connect(enter, &QTimer::timeout, page, [&texts] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || !box->isActiveWindow()) return;
            texts.push_back(box->text());
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        });
        enter->start(0);
    }

    std::unique_ptr<GuiApp> gui;
    SettingsPage* page = nullptr;
};

TEST_P(SettingsPageTest, GroupsLabelsAndHeadings) {
    ASSERT_NO_FATAL_FAILURE(start());
    std::set<QString> titles;
    // Hidden labels are collected too, and the set drops repeats, so the loop below proves that a
    // text exists somewhere on the page, not where or how often.
    for (QLabel* label : page->findChildren<QLabel*>()) titles.insert(label->text().remove('&'));
    for (const char* t : {"Server / Reporting settings",
                          "Ethernet",
                          "WiFi",
                          "Modem",
                          "Account ID",
                          "IP address / domain",
                          "Port",
                          "UDP",
                          "Encryption key",
                          "Server #1",
                          "Server #4",
                          "Reporting order",
                          "Static IP",
                          "Netmask",
                          "Gateway",
                          "Primary DNS",
                          "Secondary DNS",
                          "SSID",
                          "Password",
                          "Device Test",
                          "Event code",
                          "Period",
                          "SIM #1 APN",
                          "SIM #2 APN",
                          "SMS forward",
                          "Telco",
                          "Serial mode",
                          "Input",
                          "Input #4",
                          "Type",
                          "Nr. ",
                          "Nr.",
                          "Event",
                          "Output",
                          "Output #2",
                          "Timer",
                          "Follow"})
        EXPECT_TRUE(titles.count(QString::fromLatin1(t))) << t;
    QStringList orders;
    for (int i = 0; i < settings::kReportingOrders; ++i)
        orders << page->orderButton(static_cast<settings::ReportingOrder>(i))->text().remove('&');
    EXPECT_EQ(orders, (QStringList{"1 Path (channel)", "1 Path (server)", "Server paths",
                                   "Channel paths", "Expert"}));
    // isVisible() needs all parents shown as well, so this depends on start() having shown the
    // window and selected the page.
    EXPECT_EQ(child<QLabel>(*page, "serverHeading7")->isVisible(), generation() == 2);  // "AES"
    EXPECT_EQ(child<QCheckBox>(*page, "ethernetCheck1")->toolTip(), "Server #1 via Ethernet");
    EXPECT_EQ(child<QCheckBox>(*page, "modemCheck4")->toolTip(), "Server #4 via Modem");
    QStringList follow;
    for (int i = 0; i < page->list(c::followKind(1))->count(); ++i)
        follow << page->list(c::followKind(1))->itemText(i);
    // The extra "Ext." puts Event at index 2 in the first generation and index 1 in the second.
    // Zone is index 0 in both, which FollowEventPickedInThePicker relies on.
    EXPECT_EQ(follow, generation() == 1 ? QStringList({"Zone", "Ext.", "Event"})
                                        : QStringList({"Zone", "Event"}));
    EXPECT_EQ(page->list(c::kPeriodUnit)->currentText(), "hour");  // the default 24h
    // Telco: ticked and disabled in the first generation.
    QCheckBox* telco = page->box(c::kTelco);
    EXPECT_EQ(telco->isEnabled(), generation() == 2);
    if (generation() == 1) {
        EXPECT_TRUE(telco->isChecked());
    }
    // No mnemonic letter is used twice.
    std::multiset<QChar> letters;
    // Labels and buttons are gathered together because their Alt shortcuts compete within one
    // window. Letters are lower-cased, so "&N" and "&n" count as a clash.
    for (QWidget* w : page->findChildren<QWidget*>()) {
        QString text;
        if (auto* l = qobject_cast<QLabel*>(w)) text = l->text();
        if (auto* b = qobject_cast<QAbstractButton*>(w)) text = b->text();
        const int amp = text.indexOf('&');
        if (amp >= 0 && amp + 1 < text.size()) letters.insert(text[amp + 1].toLower());
    }
    for (QChar letter : letters) EXPECT_EQ(letters.count(letter), 1u) << letter.toLatin1();
}

TEST_P(SettingsPageTest, ReadConfigurationIsShownAndLeavingChangesNothing) {
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_NO_FATAL_FAILURE(load(ostrel::test::settingsConfigText(generation())));
    EXPECT_EQ(page->field(c::host(1))->text(), "alarm.example.net");
    EXPECT_EQ(page->field(c::port(1))->text(), "5000");
    EXPECT_TRUE(page->box(c::udp(1))->isChecked());
    EXPECT_EQ(page->field(c::account(1))->text(), "12AB");
    EXPECT_EQ(page->field(c::key(1))->text(),
              generation() == 1 ? "secret" : "0x00112233445566778899AABBCCDDEEFF");
    EXPECT_TRUE(page->box(c::channel(1))->isChecked());
    EXPECT_TRUE(page->box(c::channel(10))->isChecked());
    // Server 3 has no ticked channel in this configuration, so its row is disabled. The next test
    // ticks channel 11 and expects the same field to open.
    EXPECT_FALSE(page->field(c::host(3))->isEnabled());
    EXPECT_TRUE(page->orderButton(settings::ReportingOrder::OnePathByChannel)->isChecked());
    EXPECT_EQ(page->field(c::kPrimaryDns)->text(), "1.1.1.1");
    EXPECT_EQ(page->field(c::kSecondaryDns)->text(), "9.9.9.9");
    EXPECT_TRUE(page->field(c::kStaticIp)->isEnabled());
    EXPECT_EQ(page->field(c::kTestPeriod)->text(), "30");
    EXPECT_EQ(page->list(c::kPeriodUnit)->currentText(), "sec");
    EXPECT_EQ(page->list(c::inputType(1))->currentText(), "NC (zone doubling)");
    EXPECT_TRUE(page->field(c::zoneB(1))->isEnabled());
    EXPECT_FALSE(page->field(c::zoneB(2))->isEnabled());
    EXPECT_EQ(page->list(c::outputType(1))->currentText(), "NO (bistable)");
    EXPECT_EQ(page->list(c::followKind(1))->currentText(), "Event");
    // The first generation shows a three-digit event and keeps it in the store behind an "E"; the
    // second shows the full four-digit code.
    EXPECT_EQ(page->field(c::followNumber(1))->text(), generation() == 1 ? "130" : "1130");
    EXPECT_TRUE(page->orderButton(settings::ReportingOrder::OnePathByChannel)
                    ->toolTip()
                    .contains("1.) Server #1 via Ethernet"));

    // Tabbing through every field without typing stores nothing.
    ASSERT_EQ(editedRows(), 0);
    // Walks the focus by real Tab presses, so each field passed is entered and left. The loop
    // stops if nothing has the focus, because keyClick needs a widget, and leave() ends editing in
    // the field reached last.
    page->field(c::account(1))->setFocus();
    for (int i = 0; i < 80 && QApplication::focusWidget(); ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    leave();
    EXPECT_EQ(editedRows(), 0);
    // Switching pages is another way of leaving a field and of refilling the page, and must not
    // store either.
    gui->window().selectPage(page::kExpert);
    gui->window().selectPage(page::kSettings);
    EXPECT_EQ(editedRows(), 0);
}

TEST_P(SettingsPageTest, TickTypeAndPickReachTheStore) {
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_NO_FATAL_FAILURE(load(ostrel::test::settingsConfigText(generation())));
    const bool v1 = generation() == 1;

    // Ticking Modem of server 3 takes the row into use with server 1's account.
    page->box(c::channel(11))->click();
    EXPECT_EQ(value(2211), v1 ? "3" : "1");
    EXPECT_TRUE(page->field(c::host(3))->isEnabled());
    EXPECT_EQ(page->field(c::account(3))->text(), "12AB");
    // The account was copied into the store as well as into the field: server 3 had none, so it
    // took server 1's. The write test has to allow for this extra changed row.
    EXPECT_EQ(value(2003), "12AB");
    // With one path, all ticked channels share row 2301. Channels 1, 10 and 11 are written as
    // "1,10,11" in the first generation; the second writes them as 11, 22 and 23, joined by plus
    // signs.
    EXPECT_EQ(value(2301), v1 ? "1,10,11" : "11+22+23");

    // Server paths give every server a path of its own. The three ticked channels belong to
    // servers 1, 2 and 3, so the single list is split over rows 2301 to 2303.
    page->orderButton(settings::ReportingOrder::ServerPaths)->click();
    EXPECT_EQ(value(2301), v1 ? "1" : "11");
    EXPECT_EQ(value(2302), v1 ? "10" : "22");
    EXPECT_EQ(value(2303), v1 ? "11" : "23");

    // The port with its UDP box.
    type(page->field(c::port(2)), "7001");
    leave();
    EXPECT_EQ(value(1902), "7001");
    page->box(c::udp(1))->click();  // unticks
    // The first generation keeps UDP as a "U" in front of the port, so unticking turns "U5000"
    // into "5000" in the port row. The second has a separate row for it, id 1803, which becomes
    // "0".
    EXPECT_EQ(v1 ? value(1802) : value(1803, true), v1 ? "5000" : "0");

    // A short account is widened when left; the focus comes back.
    type(page->field(c::account(2)), "1f");
    // Leaving pads to four digits and turns letters to upper case: "1f" becomes "001F", in the
    // field and in the store.
    leave();
    EXPECT_EQ(page->field(c::account(2))->text(), "001F");
    EXPECT_EQ(value(1903), "001F");
    // The focus returns through the event loop after leave() has moved it away, so the loop must
    // turn before the check.
    QTest::qWait(10);
    EXPECT_EQ(QApplication::focusWidget(), page->field(c::account(2)));

    // An incomplete event code brings the message and stores nothing.
    gui->messages.clear();
    type(page->field(c::eventA(1)), "11");
    leave();
    ASSERT_EQ(gui->messages.size(), 1u);
    EXPECT_EQ(gui->messages[0],
              "[OSTREL Tool] Set 4 digit Contact ID code\r\n(e.g. 1110 - Fire Alarm)");
    EXPECT_EQ(value(2705), "1130");
    // Typing 2110 gives 1110; emptying it stores "0", emptying Nr. A stores NULL.
    type(page->field(c::eventA(1)), "2110");
    // Checked before leave(), so the first digit is corrected while typing and not when the field
    // is left.
    EXPECT_EQ(page->field(c::eventA(1))->text(), "1110");
    type(page->field(c::eventA(1)), "");
    leave();
    EXPECT_EQ(value(2705), "0");
    type(page->field(c::zoneA(1)), "");
    leave();
    EXPECT_EQ(value(2704), "<NULL>");

    // The period and its unit.
    type(page->field(c::kTestPeriod), "2");
    leave();
    // The unit is still "sec" from the loaded configuration, and a typed 2 is raised to 60.
    // Changing the unit to index 2, hour, then keeps the number: "60s" becomes "60h".
    EXPECT_EQ(value(1003), "60s");
    EXPECT_EQ(page->field(c::kTestPeriod)->text(), "60");
    QComboBox* unit = page->list(c::kPeriodUnit);
    unit->setCurrentIndex(2);
    // setCurrentIndex() does not emit activated(), which Qt reserves for a choice by the user, so
    // the test emits it to stand for the pick.
    emit unit->activated(2);
    EXPECT_EQ(value(1003), "60h");

    // Picking an input type enables its second zone only for zone doubling.
    QComboBox* input2 = page->list(c::inputType(2));
    input2->setCurrentIndex(2);
    emit input2->activated(2);
    // The list position is not the stored code in both generations: index 2 is stored as 2 in the
    // first and as 31 in the second. The first generation also sets row 2801 to 1 for the input.
    EXPECT_EQ(value(2802), v1 ? "2" : "31");
    if (v1) {
        EXPECT_EQ(value(2801), "1");
    }
    EXPECT_TRUE(page->field(c::zoneA(2))->isEnabled());
    EXPECT_FALSE(page->field(c::zoneB(2))->isEnabled());

    // DHCP disables the static address fields.
    page->box(c::kDhcp)->click();
    EXPECT_EQ(value(1101), "1");
    EXPECT_FALSE(page->field(c::kStaticIp)->isEnabled());
}

// A field left with an incomplete code brings the message and gets the focus back; the text
// typed after it is stored when the field is left again.
TEST_P(SettingsPageTest, AFieldEditedAfterTheCodeMessageIsStored) {
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_NO_FATAL_FAILURE(load(ostrel::test::settingsConfigText(generation())));
    std::vector<QString> shown;
    closeRealMessagesWithEnter(shown);
    struct Case {
        int field;
        long long number;
        bool ownId;
        const char* incomplete;
        const char* complete;
        const char* stored;
    };
    std::vector<Case> cases = {{c::kTestCode, 1002, false, "111", "1112", "1112"}};
    if (generation() == 2) {
        cases.push_back({c::followNumber(1), 2704, true, "111", "1112", "1112"});
    } else {
        cases.push_back({c::followNumber(1), 3105, false, "11", "112", "E112"});
    }
    for (const Case& t : cases) {
        SCOPED_TRACE(t.number);
        QLineEdit* edit = page->field(t.field);
        const std::string before = value(t.number, t.ownId);
        shown.clear();
        type(edit, t.incomplete);
        QTest::keyClick(edit, Qt::Key_Tab);
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_TRUE(shown[0].startsWith("Set ")) << shown[0].toStdString();
        EXPECT_EQ(value(t.number, t.ownId), before);
        EXPECT_TRUE(waitFor([&] { return QApplication::focusWidget() == edit; }));
        type(edit, t.complete);
        leave();
        EXPECT_EQ(shown.size(), 1u);
        EXPECT_EQ(edit->text(), t.complete);
        EXPECT_EQ(value(t.number, t.ownId), t.stored);
    }
}

TEST_P(SettingsPageTest, EventCodePickerFillsTheField) {
    ASSERT_NO_FATAL_FAILURE(start());
    // Queued before the double click, because the picker opens, is answered and closes within that
    // call; the lines after it already read the result.
    gui->dialogDrivers.push_back([](QDialog& dialog) {
        child<QLineEdit>(dialog, "valueEdit")->setText("1401");
        child<QPushButton>(dialog, "okButton")->click();
        return dialog.result();
    });
    QLineEdit* code = page->field(c::kTestCode);
    QTest::mouseDClick(code, Qt::LeftButton);
    EXPECT_EQ(code->text(), "1401");
    EXPECT_EQ(code->cursorPosition(), 4);
    // There is no leave() here: a picked code is stored at once, while the field still has the
    // focus.
    EXPECT_EQ(value(1002), "1401");
}

// A page filled for one main version stores nothing into the other's table: it shows the
// current table first.
TEST_P(SettingsPageTest, AMainVersionChangeIsNotStoredIntoTheOtherTable) {
    ASSERT_NO_FATAL_FAILURE(start());
    const int other = generation() == 1 ? 2 : 1;
    // Switches the store under a page that is still filled for the old generation. The table name
    // is taken after this, so changedRows() counts in the new table.
    core().setMainVersion(other);
    const std::string t = table();
    auto changedRows = [&] {
        // Compares with default_value, unlike editedRows(), because this test loads no device
        // configuration to compare with.
        return core().database().selectValue(t, "COUNT(*)",
                                             "section IS NOT NULL AND value IS NOT default_value");
    };
    ASSERT_EQ(changedRows(), "0");
    // This click makes the page refill itself for the new version and is itself dropped. The count
    // stays 0 and form() reports the new version; a second click then stores exactly one row.
    page->box(c::kDhcp)->click();
    EXPECT_EQ(changedRows(), "0");
    EXPECT_EQ(page->form().mainVersion(), other);
    EXPECT_EQ(page->box(c::kTelco)->isEnabled(), other == 2);
    page->box(c::kDhcp)->click();  // now into the current table
    EXPECT_EQ(changedRows(), "1");
}

// Tab reaches every enabled control in reading order and Shift+Tab goes back; the radio buttons
// follow the arrow keys; a label's mnemonic takes the focus to its field.
TEST_P(SettingsPageTest, KeyboardReachesEveryControl) {
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_NO_FATAL_FAILURE(load(ostrel::test::settingsConfigText(generation())));
    // Channels 1 and 10 are left out because the configuration has already ticked them and a click
    // would untick them. With all twelve ticked, the four server rows are in use and their fields
    // can take the focus.
    for (int k : {2, 3, 4, 5, 6, 7, 8, 9, 11, 12}) page->box(c::channel(k))->click();
    page->box(c::kWifi)->click();
    std::set<QWidget*> expected;
    for (QWidget* w : page->findChildren<QWidget*>()) {
        const bool control = qobject_cast<QLineEdit*>(w) || qobject_cast<QCheckBox*>(w) ||
                             qobject_cast<QComboBox*>(w) || qobject_cast<QRadioButton*>(w);
        // Radio buttons are left out because Tab enters a group at one button and the arrow keys
        // move within it; they are tested further down.
        if (control && w->isVisibleTo(page) && w->isEnabled() && w->focusPolicy() != Qt::NoFocus &&
            !qobject_cast<QRadioButton*>(w))
            expected.insert(w);
    }
    QWidget* first = page->box(c::channel(1));
    first->setFocus();
    std::vector<QWidget*> visited{first};
    // Normally ends when Tab comes back to the first box. The limit of 200 stops the walk if the
    // focus never returns there, for example when it is caught between other widgets.
    for (int i = 0; i < 200; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        if (QApplication::focusWidget() == first) break;
        visited.push_back(QApplication::focusWidget());
    }
    std::set<QWidget*> seen(visited.begin(), visited.end());
    for (QWidget* w : expected) EXPECT_TRUE(seen.count(w)) << w->objectName().toStdString();
    // The order: server 1's row before server 2's, the servers before Ethernet, the inputs
    // before the outputs.
    auto position = [&](QWidget* w) {
        // A widget that was not visited gets the position visited.size(), behind all others, so a
        // missing left-hand widget fails EXPECT_LT. A missing right-hand one would pass; for
        // enabled controls the check against expected covers that.
        return std::find(visited.begin(), visited.end(), w) - visited.begin();
    };
    EXPECT_LT(position(page->field(c::key(1))), position(page->box(c::channel(2))));
    EXPECT_LT(position(page->field(c::key(4))), position(page->box(c::kDhcp)));
    EXPECT_LT(position(page->field(c::kGateway)), position(page->field(c::kPrimaryDns)));
    EXPECT_LT(position(page->list(c::inputType(4))), position(page->list(c::outputType(1))));
    // Shift+Tab goes back the same way.
    page->field(c::kNetmask)->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    EXPECT_EQ(QApplication::focusWidget(), page->field(c::kStaticIp));

    QRadioButton* byChannel = page->orderButton(settings::ReportingOrder::OnePathByChannel);
    byChannel->setFocus();
    // An arrow key moves the focus and checks the button in one step, and the form must follow.
    // The next key therefore goes to the widget focused by then, the by-server button, from which
    // Up leads back.
    QTest::keyClick(byChannel, Qt::Key_Right);
    EXPECT_TRUE(page->orderButton(settings::ReportingOrder::OnePathByServer)->isChecked());
    EXPECT_EQ(page->form().order(), settings::ReportingOrder::OnePathByServer);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
    EXPECT_TRUE(byChannel->isChecked());

    // Sent to the window and not to a field, while a radio button has the focus, so the mnemonic
    // itself has to bring the focus to Netmask.
    QTest::keyClick(gui->window().windowHandle(), Qt::Key_N, Qt::AltModifier);
    EXPECT_EQ(QApplication::focusWidget(), page->field(c::kNetmask));
}

// The follow number of kind Event opens the picker too: three digits behind "E" in the first
// generation, a four-digit code in its own row in the second.
TEST_P(SettingsPageTest, FollowEventPickedInThePicker) {
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_NO_FATAL_FAILURE(load(ostrel::test::settingsConfigText(generation())));
    const QString code = generation() == 1 ? "140" : "1140";
    gui->dialogDrivers.push_back([code](QDialog& dialog) {
        child<QLineEdit>(dialog, "valueEdit")->setText(code);
        child<QPushButton>(dialog, "okButton")->click();
        return dialog.result();
    });
    QLineEdit* follow = page->field(c::followNumber(1));
    QTest::mouseDClick(follow, Qt::LeftButton);
    EXPECT_EQ(follow->text(), code);
    if (generation() == 1) {
        // The first generation keeps zone and event in the same row 3105 and tells them apart by
        // the "E". In the second the event has its own row, id 2704, and the row matching 3105
        // becomes NULL. Without ownId, 2704 would find a different row, the zone of input 1.
        EXPECT_EQ(value(3105), "E140");
    } else {
        EXPECT_EQ(value(2704, true), "1140");
        EXPECT_EQ(value(3105), "<NULL>");
    }
    // A follow by zone opens nothing.
    QComboBox* kind = page->list(c::followKind(1));
    kind->setCurrentIndex(0);
    emit kind->activated(0);
    // This driver must be left over: a dialog would use it up and the size would be 0. If one does
    // open, the driver rejects it, so the test fails instead of hanging in the dialog.
    gui->dialogDrivers.push_back([](QDialog&) { return int(QDialog::Rejected); });
    QTest::mouseDClick(follow, Qt::LeftButton);
    EXPECT_EQ(gui->dialogDrivers.size(), 1u) << "a dialog opened";
}

// A double click on a code field holding an incomplete code opens the picker alone: the field
// losing the focus to the picker brings no message over it, whether it ends with OK or Cancel.
TEST_P(SettingsPageTest, ThePickerOpensWithoutTheCodeMessage) {
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_NO_FATAL_FAILURE(load(ostrel::test::settingsConfigText(generation())));
    const bool v1 = generation() == 1;
    struct Case {
        int field;
        long long number;
        bool ownId;
        const char* incomplete;
        const char* picked;  // empty: the picker is cancelled
        const char* stored;
    };
    const Case cases[] = {
        {c::kTestCode, 1002, false, "111", "1401", "1401"},
        {c::followNumber(1), v1 ? 3105 : 2704, !v1, v1 ? "11" : "111", v1 ? "140" : "1140",
         v1 ? "E140" : "1140"},
        {c::followNumber(1), v1 ? 3105 : 2704, !v1, v1 ? "11" : "111", "", v1 ? "E140" : "1140"},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(std::to_string(t.number) + " picked " + t.picked);
        QLineEdit* edit = page->field(t.field);
        type(edit, t.incomplete);
        gui->messages.clear();
        const QString picked = QString::fromLatin1(t.picked);
        gui->dialogDrivers.push_back([this, picked](QDialog& dialog) {
            // The picker runs modal and takes the activation (and the focus) from the window,
            // as a window manager gives it to a new modal dialog; then it is answered.
            QTimer answer;
            QObject::connect(&answer, &QTimer::timeout, &dialog, [&] {
                // A message over the picker ends it at once (the test then fails on it).
                if (!gui->messages.empty()) return dialog.reject();
                if (!dialog.isActiveWindow()) return dialog.activateWindow();
                answer.stop();
                saveScreenshot(dialog, QStringLiteral("settings-picker-gen%1").arg(generation()));
                if (picked.isEmpty()) return dialog.reject();
                child<QLineEdit>(dialog, "valueEdit")->setText(picked);
                child<QPushButton>(dialog, "okButton")->click();
            });
            answer.start(0);
            return dialog.exec();
        });
        QTest::mouseDClick(edit, Qt::LeftButton);
        EXPECT_TRUE(gui->dialogDrivers.empty()) << "no picker opened";
        EXPECT_TRUE(gui->messages.empty()) << gui->messages.front();
        EXPECT_EQ(edit->text(), QString::fromLatin1(*t.picked ? t.picked : t.incomplete));
        EXPECT_EQ(value(t.number, t.ownId), t.stored);
        gui->window().activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&gui->window()));
    }
}

TEST_P(SettingsPageTest, ValuesThePageCannotShowStayInTheStore) {
    ASSERT_NO_FATAL_FAILURE(start());
    // Longer than the 1000 characters the field takes, so the page shows a cut text while the
    // store holds all 1200. Storing the field's text on leaving would lose the last 200.
    const std::string longText(1200, 'x');
    const std::string text =
        generation() == 1
            ? "[SRV1]\r\nPort=50a0\r\n[ETH]\r\nIP=router.local\r\n[IN1]\r\nType=9\r\n[SMS]\r\n"
              "Forward=" +
                  longText + "\r\n"
            : "[srv1]\r\nport=50a0\r\n[eth]\r\nip=router.local\r\n[in1]\r\ntype=57\r\n[sms]\r\n"
              "forward=" +
                  longText + "\r\n";
    ASSERT_NO_FATAL_FAILURE(load(text));
    EXPECT_EQ(page->field(c::port(1))->text(), "50a0");
    EXPECT_EQ(page->field(c::kStaticIp)->text(), "router.local");
    // A type code missing from the list selects no entry and appears as placeholder text, so the
    // user still sees the raw 9 or 57 and no wrong type is suggested.
    EXPECT_EQ(page->list(c::inputType(1))->currentIndex(), -1);
    EXPECT_EQ(page->list(c::inputType(1))->placeholderText(), generation() == 1 ? "9" : "57");
    EXPECT_EQ(page->field(c::kSmsForward)->text().size(), 1000);
    // Each setFocus() also leaves the field before it, and leave() does so for the last one, so
    // all three pass through the page's leaving code with their odd values.
    page->field(c::port(1))->setFocus();
    page->field(c::kStaticIp)->setFocus();
    page->field(c::kSmsForward)->setFocus();
    leave();
    EXPECT_EQ(editedRows(), 0);
}

TEST_P(SettingsPageTest, ScreenshotsAtTheSmallestWindow) {
    ASSERT_NO_FATAL_FAILURE(start());
    const QString scale = qEnvironmentVariable("QT_SCALE_FACTOR", "1");
    const QString tag = QStringLiteral("page-1-settings-gen%1-x%2").arg(generation()).arg(scale);
    // The defaults: no channel ticked, so the channel headings stand out in indian red (the
    // shade of it that reads on white).
    QTest::qWait(50);
    const QColor white = NamedPalette::qcolor(NamedPalette::kWhite);
    EXPECT_EQ(child<QLabel>(*page, "serverHeading0")->palette().color(QPalette::WindowText),
              readableTextOn(NamedPalette::qcolor(NamedPalette::kIndianRed), white));
    saveScreenshot(gui->window(), tag + "-defaults");
    ASSERT_NO_FATAL_FAILURE(load(ostrel::test::settingsConfigText(generation())));
    EXPECT_EQ(child<QLabel>(*page, "serverHeading0")->palette().color(QPalette::WindowText),
              staticTextOn(white));
    QTest::qWait(50);
    saveScreenshot(gui->window(), tag);
    EXPECT_NO_FATAL_FAILURE(expectOrderLabelApart());
    // The groups fit side by side; what does not fit in height scrolls.
    QScrollArea* scroll = page->scrollArea();
    EXPECT_LE(scroll->widget()->minimumSizeHint().width(), scroll->viewport()->width() + 1)
        << "the page scrolls sideways at the smallest window";
    scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
    QTest::qWait(20);
    saveScreenshot(gui->window(), tag + "-scrolled");
}

// The page against the simulated device: after a read, a few changes made on the page are
// written, and the write sends exactly those lines beside the ones always written.
class SettingsPageWrite : public SettingsPageTest {
protected:
    // (section, parameter) of the lines the console shows as sent since the given position.
    static std::set<std::pair<std::string, std::string>> sentLines(const QString& console,
                                                                   int from) {
        std::set<std::pair<std::string, std::string>> lines;
        const QStringList all = console.mid(from).split('\n');
        for (const QString& line : all) {
            // indexOf gives -1 for the absent word, so the larger result is the one found. Both
            // words are five characters long, hence start + 5 below. In "set [SRV1] Port 7001"
            // start is 0 and close is 9: the section is the 4 characters from 5, "SRV1", and the
            // parameter is the first word from 11, "Port".
            const int start = std::max(line.indexOf(QStringLiteral("set [")),
                                       line.indexOf(QStringLiteral("rem [")));
            if (start < 0) continue;
            const int close = line.indexOf(']', start);
            const QString section = line.mid(start + 5, close - start - 5);
            const QString parameter = line.mid(close + 2).section(' ', 0, 0).trimmed();
            lines.insert({section.toStdString(), parameter.toStdString()});
        }
        return lines;
    }
    // The (section, parameter) pairs that a write sends even when unchanged. The test takes them
    // out of the sent lines, leaving those caused by its edits. Result rows and columns count from
    // 1.
    std::set<std::pair<std::string, std::string>> alwaysWritten() {
        ResultSet rows;
        StatementPieces q;
        q.id = sql_stmt::kSelectWhere;
        const std::string t = table();
        q.a = "section, parameter";
        q.b = t;
        q.c = "write_default=1 AND enable IS 1 AND section IS NOT NULL";
        core().database().selectRows(rows, q);
        std::set<std::pair<std::string, std::string>> out;
        for (int r = 1; r <= rows.rowCount(); ++r)
            out.insert({rows.cellText(r, 1), rows.cellText(r, 2)});
        return out;
    }
    // Takes first generation numbers in both generations, like value() without ownId, so the test
    // can name a changed row once.
    std::pair<std::string, std::string> pairOf(long long number) {
        const char* key = generation() == 1 ? "id=?1" : "v1_id=?1";
        return {core().database().selectValue(table(), "section", key,
                                              {static_cast<std::int64_t>(number)}),
                core().database().selectValue(table(), "parameter", key,
                                              {static_cast<std::int64_t>(number)})};
    }
};

TEST_P(SettingsPageWrite, WriteSendsExactlyTheChangedLines) {
    // Created before start() because its ini text must be in the application's configuration from
    // the beginning.
    DevSim sim(generation());
    ASSERT_TRUE(sim.portIsFree());
    // [DEBUG] Console shows the lines a job sends on the Console page.
    ASSERT_NO_FATAL_FAILURE(start(sim.initIni() + "[DEBUG]\r\nConsole=1\r\n"));
    MainWindow& w = gui->window();
    w.selectPage(page::kConnection);
    auto* connectButton = child<QPushButton>(*w.connectionPage(), "usbConnectButton");
    ASSERT_TRUE(waitFor([&] { return connectButton->isEnabled(); }, kDeviceWaitMs));
    connectButton->click();
    ASSERT_TRUE(
        waitFor([&] { return w.toolButton(MainWindow::Read)->isEnabled(); }, kDeviceWaitMs));
    QTest::qWait(1000);
    w.toolButton(MainWindow::Read)->click();
    ASSERT_TRUE(waitFor([&] { return w.bottomStatus()->text() == "Read device is successful"; },
                        kDeviceWaitMs))
        << w.bottomStatus()->text().toStdString();
    QTest::qWait(1000);
    w.selectPage(page::kSettings);
    ASSERT_EQ(editedRows(), 0);

    // Tick Modem of server 3, type a port for server 1 and press Write while still in the field.
    const bool accountCopied = !page->field(c::account(1))->text().isEmpty() &&
                               page->field(c::account(3))->text().isEmpty();
    page->box(c::channel(11))->click();
    type(page->field(c::port(1)), "7001");
    // Taken after the read, so the lines sent by that job are not counted as part of the write.
    const int consoleStart = w.consolePage()->consoleText().size();
    gui->messages.clear();
    // click() does not move the focus, and there is no leave() before it, so Write itself has to
    // take over the port that is still being edited.
    w.toolButton(MainWindow::Write)->click();
    ASSERT_TRUE(waitFor([&] { return w.bottomStatus()->text() == "Write device is successful"; },
                        kDeviceWaitMs))
        << w.bottomStatus()->text().toStdString();

    std::set<std::pair<std::string, std::string>> changed = {pairOf(2211), pairOf(1802)};
    if (accountCopied) changed.insert(pairOf(2003));
    std::set<std::pair<std::string, std::string>> sent =
        sentLines(w.consolePage()->consoleText(), consoleStart);
    const auto always = alwaysWritten();
    // A row that is both changed and always written would be erased here and then missed in the
    // comparison, so the rows edited by this test must not be always-written ones.
    for (const auto& line : always) sent.erase(line);
    EXPECT_EQ(sent, changed);
    // The set comparison covers names alone, so the value is checked here. In the first generation
    // a ticked UDP box makes it "U7001"; otherwise it is "7001".
    EXPECT_TRUE(
        w.consolePage()
            ->consoleText()
            .mid(consoleStart)
            .contains(QStringLiteral(" %1 %2")
                          .arg(QString::fromStdString(pairOf(1802).second))
                          .arg(generation() == 1 && page->box(c::udp(1))->isChecked() ? "U7001"
                                                                                      : "7001")));
}

// The derived fixture is a suite of its own and needs its own instantiation; the tests of
// SettingsPageTest are not repeated under it. The function turns the parameter into the name
// suffix Gen1 or Gen2.
INSTANTIATE_TEST_SUITE_P(Generations, SettingsPageWrite, ::testing::Values(1, 2),
                         [](const auto& info) { return "Gen" + std::to_string(info.param); });

INSTANTIATE_TEST_SUITE_P(Generations, SettingsPageTest, ::testing::Values(1, 2),
                         [](const auto& info) { return "Gen" + std::to_string(info.param); });

}  // namespace
}  // namespace ostrel::ui::test
