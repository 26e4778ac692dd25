// The parameter edit dialog of every editor kind, on the shipped catalogue in the real window's
// core: what each kind shows, its field filter, the leaving rules and their messages, OK, Cancel
// and Escape, and what ends up in the row. Each kind's dialog is written as a screenshot.
#include "GuiTestSupport.h"

#include "app/ToolCore.h"
#include "store/ParameterStore.h"
#include "ui/dialogs/ParameterEditDialog.h"
#include "ui/widgets/DrawingResources.h"

#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTest>
#include <QToolButton>
#include <QToolTip>

#include <gtest/gtest.h>

namespace ostrel::ui::test {
namespace {

// Every test gets its own started application in generation 1 or 2, given by the parameter. A test
// opens a row's dialog, drives the widgets by object name, and reads the row back from the
// database, so what counts is what was stored and not what the dialog shows. The tests rely on
// starting from the shipped values: 1001 must be "OSTREL" in one test although another overwrites
// it.
class EditDialogTest : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override {
        // A failed start returns from here, and googletest then skips the test body, so no test
        // meets the still empty context.
        ASSERT_TRUE(gui.startAndLogin());
        // The switch comes before the modules are built, so that they are made from the core as it
        // stands in the generation under test.
        if (GetParam() != core().mainVersion()) {
            core().setMainVersion(GetParam());
            gui.window().refreshTitle();
        }
        // Built on the heap because its parts can be taken from the core only after the start
        // above, not when the fixture is constructed.
        modules = std::make_unique<ParameterModules>(ParameterModules{
            core().database(), core().store(), core().settings(), core().startUp().formats,
            core().startUp().symbols, core().contactIds()});
        context = std::make_unique<ParameterEditContext>(ParameterEditContext{
            *modules, resources, gui.app().dialogs(), QStringLiteral(OSTREL_PROGRAM_DIR "/ICON")});
    }
    int version() const { return GetParam(); }
    ToolCore& core() { return gui.app().core(); }
    std::string value(long long id) {
        // The table is asked for at each call, since it is the store's current one and the same
        // helper serves both generations.
        return core().database().selectValue(core().store().currentTable(), "value", "id=?1",
                                             {static_cast<std::int64_t>(id)});
    }
    void setValue(long long id, const std::string& v) {
        // Goes through the store, not through a dialog, so a test can set a starting value in the
        // stored notation, such as "U5000".
        core().store().setParameterValue(KeyColumn::Id, id, v);
    }
    // The dialog of the row as the Expert page opens it, shown and active.
    std::unique_ptr<ParameterEditDialog> open(long long id, bool fromSettings = false,
                                              KeyColumn key = KeyColumn::Id) {
        ParameterRow row;
        // The result is not checked: an id without a row passes through as well, which the missing
        // row test needs. The row read here serves only to choose the layout.
        readParameterRow(core().database(), core().store().currentTable(), key, id, row);
        ParameterEditRequest request;
        request.number = id;
        request.key = key;
        // From the settings page the event code layout is forced whatever the row's kind.
        // Otherwise kind and generation decide together, as the same kind can have different
        // editors in the two generations.
        request.layout = fromSettings ? EditLayout::EventCode : editLayoutFor(row.kind, version());
        request.fromSettingsPage = fromSettings;
        // The window is the Qt parent, but the returned pointer owns the dialog. Deleting a child
        // first is allowed, because it takes itself off its parent's list.
        auto dialog = std::make_unique<ParameterEditDialog>(*context, request, &gui.window());
        // Shown without its own event loop, so the test goes on and drives it. The outcome is read
        // from result() afterwards.
        dialog->show();
        dialog->activateWindow();
        // Focus changes take effect only in an active window, and the rules for leaving a field
        // depend on them.
        EXPECT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
        return dialog;
    }
    void screenshot(QWidget& dialog, const std::string& name) {
        // The generation is part of the name, so the second run of a test does not overwrite the
        // pictures of the first.
        saveScreenshot(dialog,
                       QString::fromStdString("edit-" + name + "-v" + std::to_string(version())));
    }
    // Types each character as a key press with its text (QTest's key clicks know ASCII only).
    static void typeInto(QLineEdit* edit, const QString& text) {
        edit->setFocus();
        // With the old text selected, the first key replaces it. An empty text sends no key at all
        // and leaves the old value standing, so a test that wants an empty field has to call
        // clear().
        edit->selectAll();
        for (qsizetype i = 0; i < text.size(); ++i) {
            // A surrogate pair goes out as one key press, since half a pair is no character. For
            // "a" and an emoji (three units) the presses have 1 and 2 units, and i then skips the
            // second half. A lone high surrogate at the end is sent by itself.
            const qsizetype n = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
            const QString ch = text.mid(i, n);
            i += n - 1;
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, ch);
            // sendEvent delivers before it returns, so the field's filter has already run when the
            // test reads the text.
            QApplication::sendEvent(edit, &press);
            QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, ch);
            QApplication::sendEvent(edit, &release);
        }
    }
    // click() does not move the focus. The field is therefore not left first, and its rules have
    // to be applied by OK itself.
    static void ok(QDialog& d) { child<QPushButton>(d, "okButton")->click(); }

    // Members are destroyed in reverse order: the context goes before the modules, and both before
    // the drawing resources and the application they were built from. Keep gui first.
    GuiApp gui;
    DrawingResources resources;
    std::unique_ptr<ParameterModules> modules;
    std::unique_ptr<ParameterEditContext> context;
};

TEST_P(EditDialogTest, CaptionLabelHelpAndText) {
    auto d = open(1001);
    EXPECT_EQ(d->windowTitle(), version() == 1 ? "[Ostrel] DevName" : "[system] name");
    EXPECT_EQ(child<QLabel>(*d, "nameLabel")->text(), "Device name");
    EXPECT_EQ(child<QLabel>(*d, "nameLabel")->font().weight(), QFont::Black);
    auto* help = child<QToolButton>(*d, "helpButton");
    EXPECT_FALSE(help->icon().isNull());
    EXPECT_EQ(help->toolTipDuration(), ParameterEditDialog::kHelpShowMs);
    EXPECT_FALSE(help->toolTip().isEmpty());
    // Line widths depend on the font, so they are measured with the one tool tips are drawn in.
    const QFontMetrics metrics(QToolTip::font());
    for (const QString& line : help->toolTip().split('\n'))
        EXPECT_LE(metrics.horizontalAdvance(line), ParameterEditDialog::kHelpWidthPixels)
            << line.toStdString();
    // Pressed before the field is looked at: the help must leave both the text and its selection
    // as they were on opening.
    help->click();
    auto* edit = child<QLineEdit>(*d, "valueEdit");
    EXPECT_EQ(edit->text(), "OSTREL");
    EXPECT_EQ(edit->selectedText(), "OSTREL");
    screenshot(*d, "text");
    // Apostrophes, quotes, "--" and characters outside the code page are stored as typed, cut
    // at the row's limit.
    const QString typed = QString::fromUtf8("it's \"q\" -- \u6f22\u20ac ") + QString(40, 'x');
    typeInto(edit, typed);
    ok(*d);
    EXPECT_EQ(d->result(), QDialog::Accepted);
    // left() counts UTF-16 units, which equals characters here because none of those typed needs
    // two. The first 15 characters and 17 of the x's remain.
    EXPECT_EQ(QString::fromStdString(value(1001)), typed.left(32));
}

// The row's limit counts characters: those outside the basic plane (two UTF-16 units each)
// count one, and the cut falls between two characters, never inside one.
TEST_P(EditDialogTest, LimitCountsWholeCharacters) {
    const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");
    struct Case {
        QString typed;
        QString kept;
    };
    // The limit is 32. 31 letters and an emoji are 32 characters in 33 units and stay whole; with
    // one more emoji and a "b" they are 34 and lose the last two. In the last case 1 + 20 + 20 =
    // 41 characters become 1 + 20 + 11.
    const Case cases[] = {
        {QString(31, 'a') + emoji, QString(31, 'a') + emoji},
        {QString(31, 'a') + emoji + emoji + "b", QString(31, 'a') + emoji},
        {emoji.repeated(40), emoji.repeated(32)},
        {QString::fromUtf8("\u6f22") + emoji.repeated(20) + QString(20, 'z'),
         QString::fromUtf8("\u6f22") + emoji.repeated(20) + QString(11, 'z')},
    };
    for (const Case& c : cases) {
        auto d = open(1001);
        auto* edit = child<QLineEdit>(*d, "valueEdit");
        // The insertion replaces the selection, so the value stored by the previous round does not
        // use up any of the limit.
        edit->selectAll();
        edit->insert(c.typed);  // as a paste
        EXPECT_EQ(edit->text(), c.kept);
        ok(*d);
        EXPECT_EQ(value(1001), c.kept.toStdString());
    }
}

TEST_P(EditDialogTest, CancelEscapeAndTheFieldsEscape) {
    auto d = open(1001);
    auto* edit = child<QLineEdit>(*d, "valueEdit");
    typeInto(edit, "abc");
    QTest::keyClick(edit, Qt::Key_Escape);  // in the field: nothing
    EXPECT_TRUE(d->isVisible());
    // The field swallows Escape, so the focus has to be on another widget for the key to reach the
    // dialog.
    child<QPushButton>(*d, "okButton")->setFocus();
    QTest::keyClick(child<QPushButton>(*d, "okButton"), Qt::Key_Escape);
    EXPECT_FALSE(d->isVisible());
    EXPECT_EQ(d->result(), QDialog::Rejected);
    EXPECT_EQ(value(1001), "OSTREL");
    auto again = open(1001);
    typeInto(child<QLineEdit>(*again, "valueEdit"), "abc");
    child<QPushButton>(*again, "cancelButton")->click();
    EXPECT_EQ(again->result(), QDialog::Rejected);
    EXPECT_EQ(value(1001), "OSTREL");
}

TEST_P(EditDialogTest, NumberIsBroughtIntoItsRange) {
    auto d = open(1004);  // 0 to 99, at most 2 digits
    auto* edit = child<QLineEdit>(*d, "valueEdit");
    // Only digits get through: the letters and the minus sign are dropped key by key, which leaves
    // "7".
    typeInto(edit, "a-7x");
    EXPECT_EQ(edit->text(), "7");
    screenshot(*d, "number");
    ok(*d);
    EXPECT_EQ(value(1004), "7");
    // Out of range: corrected on leaving, and OK stores the corrected number.
    const long long port = 1802;
    if (version() == 2) {
        auto p = open(port);  // kind 29 in the second generation: digits, dialog 1108
        auto* f = child<QLineEdit>(*p, "valueEdit");
        EXPECT_EQ(p->findChild<QComboBox*>("protocolList"), nullptr);
        // This generation has no protocol prefix, so the "U" is refused like any other letter.
        typeInto(f, "U5000");
        EXPECT_EQ(f->text(), "5000");
        ok(*p);
        EXPECT_EQ(value(port), "5000");
        screenshot(*p, "port");
    }
}

TEST_P(EditDialogTest, RangeFilterOnLeavingTheField) {
    // The limits are narrowed before the dialog is opened, so that it finds them in the row. With
    // the shipped range of 0 to 99, two digits could never be out of range.
    core().database().executeStatement(
        "UPDATE " + std::string(core().store().currentTable()) +
        " SET min_value=10, max_value=50, max_length=3 WHERE id=1004");
    auto d = open(1004);
    auto* edit = child<QLineEdit>(*d, "valueEdit");
    typeInto(edit, "99");
    child<QPushButton>(*d, "cancelButton")->setFocus();  // leaving corrects and comes back
    EXPECT_EQ(edit->text(), "50");
    EXPECT_EQ(QApplication::focusWidget(), edit);
    // The focus is back in the field and OK does not take it away, so this time the correction
    // comes from OK: 3 is below 10 and is stored as 10.
    typeInto(edit, "3");
    ok(*d);
    EXPECT_EQ(value(1004), "10");
}

TEST_P(EditDialogTest, HexCodeBecomesFourDigits) {
    const long long account = version() == 1 ? 1803 : 1804;
    auto d = open(account);
    auto* edit = child<QLineEdit>(*d, "valueEdit");
    // The "z" is refused while typing, but case and length stay as typed. Only leaving the field
    // pads with zeros on the left and turns to capitals: "1f" becomes "001F".
    typeInto(edit, "1fz");
    EXPECT_EQ(edit->text(), "1f");
    child<QPushButton>(*d, "cancelButton")->setFocus();
    EXPECT_EQ(edit->text(), "001F");
    screenshot(*d, "hex");
    ok(*d);
    EXPECT_EQ(value(account), "001F");
}

TEST_P(EditDialogTest, AddressesFilterWhileTyping) {
    const long long ip = version() == 1 ? 1102 : 1103;
    auto d = open(ip);
    auto* edit = child<QLineEdit>(*d, "valueEdit");
    // The second of two dots in a row and the letter are dropped as they are typed, which leaves a
    // well-formed address.
    typeInto(edit, "10..0.a0.1");
    EXPECT_EQ(edit->text(), "10.0.0.1");
    screenshot(*d, "ip");
    ok(*d);
    EXPECT_EQ(value(ip), "10.0.0.1");
    const long long server = 1801;  // a host name or an address
    auto s = open(server);
    // The underscore is refused, while letters, digits and dots pass.
    typeInto(child<QLineEdit>(*s, "valueEdit"), "relay_1.example.org");
    EXPECT_EQ(child<QLineEdit>(*s, "valueEdit")->text(), "relay1.example.org");
    screenshot(*s, "host-or-ip");
    ok(*s);
    EXPECT_EQ(value(server), "relay1.example.org");
    const long long host = 1007;  // host name only
    auto h = open(host);
    // Of two hyphens in a row the second is dropped, in the way the address field treats dots.
    typeInto(child<QLineEdit>(*h, "valueEdit"), "ntp.example--org");
    EXPECT_EQ(child<QLineEdit>(*h, "valueEdit")->text(), "ntp.example-org");
    screenshot(*h, "host");
    ok(*h);
    EXPECT_EQ(value(host), "ntp.example-org");
}

TEST_P(EditDialogTest, CheckBox) {
    auto d = open(1008);
    auto* box = child<QCheckBox>(*d, "valueCheck");
    EXPECT_EQ(box->text().toStdString(),
              core().database().selectValue(core().store().currentTable(), "name", "id=1008"));
    const bool was = box->isChecked();
    // Flipped from whatever the row holds, so the test does not depend on the default.
    box->setChecked(!was);
    screenshot(*d, "check");
    ok(*d);
    EXPECT_EQ(value(1008), was ? "0" : "1");
}

TEST_P(EditDialogTest, BitMaskOfTheGeneration) {
    const long long maskRow = version() == 1 ? 5101 : 3001;
    // The first generation writes the mask with "0x", the second as eight bare hex digits. 0x02 is
    // bit 1 and 0x20 is bit 5, the items expected to be checked below.
    setValue(maskRow, version() == 1 ? "0x00000002" : "00000020");
    auto d = open(maskRow);
    auto* bits = child<QListWidget>(*d, "bitList");
    // Fatal on failure, because item() returns null past the end and the lines below use it
    // unchecked.
    ASSERT_EQ(bits->count(), 32);
    EXPECT_EQ(bits->item(0)->text(), version() == 1 ? "System" : "-");
    EXPECT_EQ(bits->item(31)->text(), version() == 1 ? "-" : "APP");
    EXPECT_EQ(bits->item(version() == 1 ? 1 : 5)->checkState(), Qt::Checked);
    for (int b = 0; b < 32; ++b) bits->item(b)->setCheckState(Qt::Unchecked);
    bits->item(0)->setCheckState(Qt::Checked);
    bits->item(31)->setCheckState(Qt::Checked);
    screenshot(*d, "mask");
    // Each row is taller than the check box the style draws in it, by a pixel above and
    // below at least, so that the boxes of two rows neither overlap nor touch.
    QStyleOptionViewItem option;
    option.initFrom(bits->viewport());
    const int indicator = bits->style()->pixelMetric(QStyle::PM_IndicatorHeight, &option, bits);
    for (int b = 0; b < 32; ++b)
        EXPECT_GE(bits->visualItemRect(bits->item(b)).height(), indicator + 2) << "bit " << b;
    QTest::keyClick(bits, Qt::Key_Escape);  // no field: Escape cancels
    EXPECT_EQ(d->result(), QDialog::Rejected);
    auto again = open(maskRow);
    auto* list = child<QListWidget>(*again, "bitList");
    list->item(0)->setCheckState(Qt::Checked);
    list->item(31)->setCheckState(Qt::Checked);
    // The cancelled changes were not kept, so the bit set at the start is still checked and has to
    // be cleared. Bits 0 and 31 remain, which give 80000001.
    list->item(version() == 1 ? 1 : 5)->setCheckState(Qt::Unchecked);
    ok(*again);
    EXPECT_EQ(value(maskRow), version() == 1 ? "0x80000001" : "80000001");
}

TEST_P(EditDialogTest, KeyRule) {
    const long long key = version() == 1 ? 1805 : 1807;
    // In the first generation a text key is stored in quotes. The field shows it without them, and
    // they are put back on storing.
    setValue(key, version() == 1 ? "\"secret\"" : "secret");
    auto d = open(key);
    auto* edit = child<QLineEdit>(*d, "valueEdit");
    EXPECT_EQ(edit->text(), "secret");
    // 20 characters are not a hex key, so they count as text and are cut to 16.
    typeInto(edit, "abcdefghijklmnopqrst");
    screenshot(*d, "key");
    ok(*d);
    EXPECT_EQ(value(key), version() == 1 ? "\"abcdefghijklmnop\"" : "abcdefghijklmnop");
    auto hex = open(key);
    // Exactly 32 hex digits are taken as a binary key of 16 bytes and are not cut to 16
    // characters. They are stored in capitals and without quotes, with "0x" in the second
    // generation only.
    typeInto(child<QLineEdit>(*hex, "valueEdit"), "00112233445566778899aabbccddeeff");
    ok(*hex);
    EXPECT_EQ(value(key), version() == 1 ? "00112233445566778899AABBCCDDEEFF"
                                         : "0x00112233445566778899AABBCCDDEEFF");
    auto empty = open(key);
    // An emptied key is not stored as empty: the row goes back to its default value.
    child<QLineEdit>(*empty, "valueEdit")->clear();
    ok(*empty);
    EXPECT_EQ(value(key),
              core().database().selectValue(core().store().currentTable(), "default_value", "id=?1",
                                            {static_cast<std::int64_t>(key)}));
}

TEST_P(EditDialogTest, EventCodeWithItsPicker) {
    auto d = open(1002);  // 1602 by default
    auto* edit = child<QLineEdit>(*d, "valueEdit");
    auto* picker = child<QComboBox>(*d, "codePicker");
    EXPECT_EQ(edit->text(), "1602");
    EXPECT_TRUE(picker->currentText().startsWith("1602 - "));
    EXPECT_TRUE(picker->itemText(0).isEmpty());
    EXPECT_GE(picker->count(), 400);
    // Three digits match no entry, so the picker falls back to its empty first one. The next key
    // is appended without selecting, which completes 1130.
    typeInto(edit, "113");
    EXPECT_EQ(picker->currentIndex(), 0);
    QTest::keyClicks(edit, "0");
    EXPECT_TRUE(picker->currentText().startsWith("1130 - ")) << picker->currentText().toStdString();
    screenshot(*d, "event-code");
    // Choosing an entry puts its code into the field; the empty entry empties it.
    const int fire = picker->findText("1110 - Fire Alarm");
    ASSERT_GT(fire, 0);
    picker->setCurrentIndex(fire);
    // Setting the index from code does not emit activated(), which Qt keeps for a choice by the
    // user, so the test emits it.
    emit picker->activated(fire);
    EXPECT_EQ(edit->text(), "1110");
    emit picker->activated(0);
    EXPECT_TRUE(edit->text().isEmpty());
    // Too short a code: leaving the field says so and comes back; OK stays.
    typeInto(edit, "11");
    gui.messages.clear();
    // Moving the focus brings the first message. The click on OK further down brings the second,
    // since the focus is back in the field by then.
    child<QPushButton>(*d, "okButton")->setFocus();
    ASSERT_EQ(gui.messages.size(), 1u);
    EXPECT_EQ(gui.messages[0],
              "[OSTREL Tool] Set 4 digit Contact ID code\r\n(e.g. 1110 - Fire Alarm)");
    EXPECT_EQ(QApplication::focusWidget(), edit);
    ok(*d);
    EXPECT_TRUE(d->isVisible());
    EXPECT_EQ(gui.messages.size(), 2u);
    EXPECT_EQ(value(1002), "1602");
    // Empty is stored as "0"; the caller gets "0".
    edit->clear();
    ok(*d);
    EXPECT_EQ(d->result(), QDialog::Accepted);
    EXPECT_EQ(value(1002), "0");
    EXPECT_EQ(d->pickedCode(), "0");
    auto shown = open(1002);
    EXPECT_TRUE(child<QLineEdit>(*shown, "valueEdit")->text().isEmpty());  // "0" shows nothing
}

TEST_P(EditDialogTest, SettingsPageOutputFollowIsAThreeDigitCode) {
    if (version() != 1) GTEST_SKIP() << "rows 3105 and 3205 are the first generation's";
    // The flag forces the event code layout, and for this row the dialog works with three digits
    // instead of four.
    auto d = open(3105, true);
    EXPECT_TRUE(d->isThreeDigitMode());
    auto* edit = child<QLineEdit>(*d, "valueEdit");
    auto* picker = child<QComboBox>(*d, "codePicker");
    // A missing entry gives index -1 and an empty text, so the check fails instead of reading a
    // wrong entry.
    EXPECT_TRUE(picker->itemText(picker->findText("110 - Fire Alarm")).startsWith("110 - "));
    typeInto(edit, "13");
    gui.messages.clear();
    child<QPushButton>(*d, "okButton")->setFocus();
    ASSERT_EQ(gui.messages.size(), 1u);
    EXPECT_EQ(gui.messages[0],
              "[OSTREL Tool] Set 3 digit Contact ID code\r\n(e.g. 110 - Fire Alarm)");
    typeInto(edit, "130");
    EXPECT_TRUE(picker->currentText().startsWith("130 - "));
    screenshot(*d, "event-code-three-digits");
    ok(*d);
    EXPECT_EQ(value(3105), "130");
    EXPECT_EQ(d->pickedCode(), "130");
}

TEST_P(EditDialogTest, TimeRule) {
    auto d = open(1003);  // 24h by default
    auto* edit = child<QLineEdit>(*d, "valueEdit");
    auto* unit = child<QComboBox>(*d, "unitList");
    EXPECT_EQ(edit->text(), "24");
    EXPECT_EQ(unit->currentText(), "hour");
    typeInto(edit, "30");
    // 30 seconds are raised to 60 on storing, while 0 seconds stay 0, as the first case below
    // shows.
    unit->setCurrentIndex(unit->findText("sec"));
    screenshot(*d, "period");
    ok(*d);
    EXPECT_EQ(value(1003), "60s");
    struct Case {
        const char* typed;
        const char* unit;
        const char* stored;
    };
    // Hours and seconds carry a suffix, minutes are stored as the bare number, and an empty field
    // becomes "0" without a unit.
    const Case cases[] = {
        {"0", "sec", "0s"}, {"2", "hour", "2h"}, {"15", "min", "15"}, {"", "sec", "0"}};
    for (const Case& c : cases) {
        auto e = open(1003);
        typeInto(child<QLineEdit>(*e, "valueEdit"), c.typed);
        // Typing an empty text leaves the value of the previous round in place, so the field is
        // emptied here.
        if (!*c.typed) child<QLineEdit>(*e, "valueEdit")->clear();
        auto* u = child<QComboBox>(*e, "unitList");
        u->setCurrentIndex(u->findText(c.unit));
        ok(*e);
        EXPECT_EQ(value(1003), c.stored) << c.typed << " " << c.unit;
    }
}

TEST_P(EditDialogTest, PortWithItsProtocol) {
    if (version() != 1) GTEST_SKIP() << "the protocol choice is the first generation's";
    // The "U" in front stands for UDP. The dialog splits it off into the list and shows just the
    // number.
    setValue(1802, "U5000");
    auto d = open(1802);
    auto* edit = child<QLineEdit>(*d, "valueEdit");
    auto* protocol = child<QComboBox>(*d, "protocolList");
    EXPECT_EQ(edit->text(), "5000");
    EXPECT_EQ(protocol->currentText(), "UDP");
    screenshot(*d, "port");
    // The first entry stores the number without a prefix; the second, chosen below, puts the "U"
    // back.
    protocol->setCurrentIndex(0);
    ok(*d);
    EXPECT_EQ(value(1802), "5000");
    auto udp = open(1802);
    child<QComboBox>(*udp, "protocolList")->setCurrentIndex(1);
    typeInto(child<QLineEdit>(*udp, "valueEdit"), "6001");
    ok(*udp);
    EXPECT_EQ(value(1802), "U6001");
}

TEST_P(EditDialogTest, SettingsPageKeysByFirstGenerationNumber) {
    if (version() != 2) GTEST_SKIP() << "v1_id exists in the second generation only";
    // The number given is matched against v1_id, but the row found has its own id. The value is
    // therefore read back under 1704.
    auto d = open(1604, false, KeyColumn::V1Id);  // the cloud heartbeat, row 1704
    EXPECT_EQ(d->row().id, 1704);
    // The unit list is left alone, so the "s" stored comes from the unit the dialog opened with.
    typeInto(child<QLineEdit>(*d, "valueEdit"), "90");
    ok(*d);
    EXPECT_EQ(value(1704), "90s");
}

TEST_P(EditDialogTest, AMissingRowOpensEmpty) {
    auto d = open(999999);
    EXPECT_FALSE(d->row().found);
    EXPECT_TRUE(d->windowTitle().isEmpty() || !d->windowTitle().startsWith("["));
    // Even without a row the dialog has a text field, so a caller with a wrong number gets an
    // empty editor.
    EXPECT_TRUE(child<QLineEdit>(*d, "valueEdit")->text().isEmpty());
    // Left by Cancel, as there is no row to store into.
    child<QPushButton>(*d, "cancelButton")->click();
}

// Each test runs once per generation and gets Gen1 or Gen2 at the end of its name. Tests for one
// generation only skip themselves in the other.
INSTANTIATE_TEST_SUITE_P(Generations, EditDialogTest, ::testing::Values(1, 2),
                         [](const auto& info) { return "Gen" + std::to_string(info.param); });

}  // namespace
}  // namespace ostrel::ui::test
