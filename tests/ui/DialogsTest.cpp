// The dialogs of the program password, the settings, the new passwords and the file password.
#include "GuiTestSupport.h"

#include "cloud/Credentials.h"
#include "core/CodePage.h"
#include "support/TempDir.h"
#include "ui/dialogs/FilePasswordDialog.h"
#include "ui/dialogs/LoginDialog.h"
#include "ui/dialogs/ProgramSettingsDialog.h"
#include "ui/dialogs/SetPasswordDialog.h"
#include "ui/widgets/Contrast.h"
#include "ui/widgets/DrawingResources.h"

#include <filesystem>

#include <QCheckBox>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTreeView>
#include <QWindow>

#include <gtest/gtest.h>

namespace ostrel::ui::test {
namespace {

// Fills in and clicks the password, settings and file dialogs the way a user would, looking up
// widgets by object name, then checks what each dialog shows, returns and stores. Widgets need the
// application object, so SetUp creates it before a test builds a dialog. Message boxes are
// answered by a hook that appends "[title] text" to the shared list, which tests read to learn why
// a dialog refused. Dialogs are opened with show(), so a button's click() runs its handler at once
// and the next line can inspect the outcome. The settings tests add real credentials in a
// temporary folder.
class DialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        ensureQApplication();
        resources = std::make_unique<DrawingResources>();
        dialogs.setMessageHook([this](const MessageRequest& r) {
            messages.push_back("[" + r.title.toStdString() + "] " + r.text.toStdString());
            return Answer::Ok;
        });
    }
    // A pointer, because GoogleTest constructs the fixture before it calls SetUp: a direct member
    // would be built before the application object exists.
    std::unique_ptr<DrawingResources> resources;
    Dialogs dialogs;
    std::vector<std::string> messages;
};

// The wrong and then the right password go through the same dialog object, so the test also shows
// that a failed try leaves the dialog usable.
TEST_F(DialogTest, LoginKeepsTheDialogOnAWrongPassword) {
    LoginDialog login(*resources, OSTREL_PROGRAM_DIR "/ICON", "v26.0901", "6817", "6817");
    login.show();
    auto* field = child<QLineEdit>(login, "passwordEdit");
    auto* label = child<QLabel>(login, "passwordLabel");
    EXPECT_EQ(field->placeholderText(), "Default: 6817");
    EXPECT_EQ(field->echoMode(), QLineEdit::Password);
    child<QCheckBox>(login, "visiblePasswordCheck")->setChecked(true);
    EXPECT_EQ(field->echoMode(), QLineEdit::Normal);
    EXPECT_FALSE(child<QLabel>(login, "logo")->pixmap().isNull());
    EXPECT_EQ(child<QLabel>(login, "versionText")->text(), "v26.0901");

    field->setText("1234");
    child<QPushButton>(login, "okButton")->click();
    EXPECT_TRUE(login.isVisible());
    EXPECT_EQ(label->text(), "Wrong password!");
    // The expected colour is computed from crimson and the dialog's own window colour, so the
    // check does not depend on the platform's palette.
    EXPECT_EQ(label->palette().color(QPalette::WindowText),
              readableTextOn(QColor(220, 20, 60), login.palette().color(QPalette::Window)));
    EXPECT_TRUE(field->text().isEmpty());
    saveScreenshot(login, "dialog-login-wrong-password");

    field->setText("6817");
    child<QPushButton>(login, "okButton")->click();
    EXPECT_EQ(login.result(), QDialog::Accepted);
    EXPECT_FALSE(login.isVisible());
}

// The login dialog's title bar has no text. An empty title would not do: the platform shows
// the application name for it.
TEST_F(DialogTest, LoginTitleBarShowsNothing) {
    LoginDialog login(*resources, OSTREL_PROGRAM_DIR "/ICON", "v26.0901", "6817", "6817");
    login.show();
    // The native window exists only once the dialog has been shown; without it the next lines
    // would follow a null pointer.
    ASSERT_NE(login.windowHandle(), nullptr);
    // Together the two checks demand a title of white space only: "" fails the first, "Login"
    // fails the second.
    EXPECT_FALSE(login.windowHandle()->title().isEmpty());
    EXPECT_TRUE(login.windowHandle()->title().trimmed().isEmpty());
}

// The first three rows each break two rules, which pins the order. An empty current password also
// differs from "6817", and an empty new password or confirmation also differs from its partner,
// yet the message is about the missing text. So the checks for empty fields come before the
// comparisons.
TEST_F(DialogTest, SetPasswordChecksInOrder) {
    struct Case {
        const char *current, *fresh, *confirm;
        const char* message;     // empty: accepted
        const char* focusField;  // the field that gets the focus
    } cases[] = {
        {"", "new1", "new1", "Old password is not defined!", "currentPasswordEdit"},
        {"6817", "", "new1", "New password is not defined!", "newPasswordEdit"},
        {"6817", "new1", "", "'Confirm new password' is not defined!", "confirmPasswordEdit"},
        {"6817", "new1", "new2", "New password and its confirm is not match!", "newPasswordEdit"},
        {"1111", "new1", "new1", "Wrong password!", "currentPasswordEdit"},
        {"6817", "new1", "new1", "", ""},
    };
    // Both modes run the same table; the one difference expected in a refusal is the title of the
    // message.
    for (const auto mode : {SetPasswordDialog::Mode::Device, SetPasswordDialog::Mode::Program}) {
        const std::string title =
            mode == SetPasswordDialog::Mode::Device ? "Device password" : "Program password";
        for (const Case& c : cases) {
            // The list belongs to the fixture and outlives a case, so without this the counts
            // below would include messages of earlier cases.
            messages.clear();
            SetPasswordDialog dialog(mode, "6817", dialogs);
            dialog.show();
            // Qt gives keyboard focus to widgets of the active window, and the focus is checked
            // below.
            QApplication::setActiveWindow(&dialog);
            child<QLineEdit>(dialog, "currentPasswordEdit")->setText(c.current);
            child<QLineEdit>(dialog, "newPasswordEdit")->setText(c.fresh);
            child<QLineEdit>(dialog, "confirmPasswordEdit")->setText(c.confirm);
            child<QPushButton>(dialog, "okButton")->click();
            if (*c.message == '\0') {
                EXPECT_EQ(dialog.result(), QDialog::Accepted);
                EXPECT_TRUE(messages.empty());
                EXPECT_EQ(dialog.currentPassword(), "6817");
                EXPECT_EQ(dialog.newPassword(), "new1");
                continue;
            }
            // Stops the test here if no message came, since the next line reads the first element.
            ASSERT_EQ(messages.size(), 1u) << c.message;
            EXPECT_EQ(messages[0], "[" + title + "] " + c.message);
            EXPECT_TRUE(dialog.isVisible());
            // The focus goes to the field to correct. After a mismatch that is the new password,
            // not its confirmation.
            EXPECT_EQ(dialog.focusWidget(), child<QLineEdit>(dialog, c.focusField)) << c.message;
        }
    }
    SetPasswordDialog dialog(SetPasswordDialog::Mode::Device, "6817", dialogs);
    EXPECT_EQ(dialog.windowTitle(), "Set device password");
    // QLineEdit applies this limit to typed text and to setText() alike, so a longer password is
    // cut to 15 characters.
    EXPECT_EQ(child<QLineEdit>(dialog, "newPasswordEdit")->maxLength(), 15);
}

// The new password and its confirmation agree, so the current password is the only thing left to
// refuse.
TEST_F(DialogTest, WrongCurrentPasswordEmptiesTheField) {
    SetPasswordDialog dialog(SetPasswordDialog::Mode::Program, "6817", dialogs);
    dialog.show();
    child<QLineEdit>(dialog, "currentPasswordEdit")->setText("0000");
    child<QLineEdit>(dialog, "newPasswordEdit")->setText("abc");
    child<QLineEdit>(dialog, "confirmPasswordEdit")->setText("abc");
    child<QPushButton>(dialog, "okButton")->click();
    EXPECT_TRUE(child<QLineEdit>(dialog, "currentPasswordEdit")->text().isEmpty());
    saveScreenshot(dialog, "dialog-set-password");
}

// Program settings on real credentials in a temporary folder; a second reader of the file
// shows what was stored.
struct SettingsCore {
    // Given a key, it is stored with the relay switched off and no address or port, so the dialog
    // has a key to show. Without one the credentials are left untouched and the file does not
    // exist until a dialog stores something.
    explicit SettingsCore(const std::string& key = {}) {
        if (!key.empty()) credentials.setCustomRelay(false, "", "", key);
    }
    // Reads through a new object, so values held only in the memory of `credentials` do not show
    // up. Its path, key, defaults and code page must stay the same as those given to the member
    // below.
    CredentialItems stored() const {
        Credentials again(path(), fileKey, CredentialDefaults{"6817", ""}, codePage);
        again.read();
        return again.items();
    }
    bool written() const { return std::filesystem::exists(path()); }
    std::string path() const { return dir.file("system.def"); }

    // Members are initialised in the order of declaration, and the initialiser of `credentials`
    // calls path(), which uses this folder, and takes the code page and the key. Moving
    // `credentials` above them would use objects not yet built.
    ostrel::test::TempDir dir;
    CodePage codePage;
    Key128 fileKey{1, 2, 3};
    Credentials credentials{path(), fileKey, CredentialDefaults{"6817", ""}, codePage};
};

TEST_F(DialogTest, ProgramSettingsNeedAnAddressAndAPortEvenWhenDisabled) {
    SettingsCore core;
    ProgramSettingsDialog dialog(core.credentials, dialogs);
    dialog.show();
    // Only the address is filled in and the enable box is not touched, so the refusal comes from
    // the missing port alone.
    child<QLineEdit>(dialog, "ipAddressEdit")->setText("127.0.0.1");
    child<QPushButton>(dialog, "okButton")->click();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "[OSTREL Tool] Not found IP address or port!");
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_FALSE(core.written());  // nothing stored

    // The refused dialog is still open, and only the port is added. The address found in the file
    // later is the one typed before the refusal.
    child<QLineEdit>(dialog, "portEdit")->setText("46181");
    child<QCheckBox>(dialog, "customCloudEnableCheck")->setChecked(true);
    child<QPushButton>(dialog, "okButton")->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    const CredentialItems stored = core.stored();
    EXPECT_TRUE(stored.customRelayEnabled);
    EXPECT_EQ(stored.customRelayIp, "127.0.0.1");
    EXPECT_EQ(stored.customRelayPort, "46181");
}

TEST_F(DialogTest, KeyFieldKeepsUpperCaseHexDigitsOnly) {
    SettingsCore core("7F3A");
    ProgramSettingsDialog dialog(core.credentials, dialogs);
    dialog.show();
    auto* key = child<QLineEdit>(dialog, "encryptionKeyEdit");
    key->setFocus();
    // The caret is put in the middle on purpose: setText() moves it to the end, so a filter that
    // simply rewrote the text would be noticed here.
    key->setCursorPosition(2);
    QTest::keyClicks(key, "x");
    EXPECT_EQ(key->text(), "7F3A");
    EXPECT_EQ(key->cursorPosition(), 2);  // where it was before the keystroke
    // The letter is turned into upper case and goes in at the caret: 7F|3A becomes 7FB3A.
    QTest::keyClicks(key, "b");
    EXPECT_EQ(key->text(), "7FB3A");
    EXPECT_EQ(key->maxLength(), 32);
    saveScreenshot(dialog, "dialog-program-settings");
}

// The key field shows all 32 digits of a key at once: with the caret at the end the first digit
// has not scrolled away.
TEST_F(DialogTest, KeyFieldShowsAllThirtyTwoDigits) {
    SettingsCore core("7F3A9C51E2B84D06A1C9573E8B2F4D61");
    ProgramSettingsDialog dialog(core.credentials, dialogs);
    dialog.show();
    // Lets the layout settle before anything is measured.
    QApplication::processEvents();
    auto* key = child<QLineEdit>(dialog, "encryptionKeyEdit");
    EXPECT_EQ(key->echoMode(), QLineEdit::Password);  // the key is hidden until asked for
    child<QCheckBox>(dialog, "visibleKeyCheck")->click();
    // Must hold before measuring: in password mode the field draws mask characters, whose widths
    // are not those of the digits.
    ASSERT_EQ(key->echoMode(), QLineEdit::Normal);
    QApplication::processEvents();
    // The rectangle is in the field's own coordinates, so it tells where the caret stands on
    // screen, not its index in the text.
    const auto caret = [key] { return key->inputMethodQuery(Qt::ImCursorRectangle).toRect(); };
    key->setCursorPosition(0);
    const int start = caret().center().x();
    key->setCursorPosition(32);
    const int end = caret().center().x();
    // With no scrolling between the two caret positions, their distance is the full width of the
    // 32 digits.
    EXPECT_EQ(end - start, key->fontMetrics().horizontalAdvance(key->text()));
    EXPECT_LE(caret().right(), key->contentsRect().right());
    saveScreenshot(dialog, "dialog-program-settings-full-key");
}

TEST_F(DialogTest, ProgramSettingsFieldsFilterWhatIsTyped) {
    SettingsCore core;
    ProgramSettingsDialog dialog(core.credentials, dialogs);
    dialog.show();
    // Unwanted characters are dropped and the rest is kept: "4x61 81" loses the letter and the
    // space, "10..0.a0.1" the second dot and the letter. A number above 255 in an address becomes
    // 255, so 300 ends as 255. In the key, "g" is no hex digit and "f" becomes "F".
    struct Case {
        const char* field;
        const char* typed;
        const char* shown;
    } cases[] = {
        {"portEdit", "4x61 81", "46181"},
        {"ipAddressEdit", "10..0.a0.1", "10.0.0.1"},
        {"ipAddressEdit", "300.1.1.1", "255.1.1.1"},
        {"encryptionKeyEdit", "7f3g", "7F3"},
    };
    for (const Case& c : cases) {
        auto* edit = child<QLineEdit>(dialog, c.field);
        // The address field is used by two cases; without this the second text would be added to
        // the first.
        edit->clear();
        edit->setFocus();
        // Sent as single keystrokes, because setText() does not pass through a line edit's
        // validator.
        QTest::keyClicks(edit, c.typed);
        EXPECT_EQ(edit->text().toStdString(), c.shown) << c.field << " " << c.typed;
    }
}

TEST_F(DialogTest, ProgramSettingsSetPasswordStoresAtOnce) {
    SettingsCore core;
    ProgramSettingsDialog dialog(core.credentials, dialogs);
    // Must be set before the button is clicked, as the click opens the password dialog. The hook
    // fills it in and returns its result in place of a user.
    dialogs.setDialogHook([](QDialog& d) {
        d.show();
        child<QLineEdit>(d, "currentPasswordEdit")->setText("6817");
        child<QLineEdit>(d, "newPasswordEdit")->setText("2468");
        child<QLineEdit>(d, "confirmPasswordEdit")->setText("2468");
        child<QPushButton>(d, "okButton")->click();
        return d.result();
    });
    child<QPushButton>(dialog, "setProgramPasswordButton")->click();
    // The settings dialog's own OK is never pressed, so neither the value in memory nor the one in
    // the file waits for it.
    EXPECT_EQ(core.credentials.items().programPassword, "2468");
    EXPECT_EQ(core.stored().programPassword, "2468") << "stored at once";
}

TEST_F(DialogTest, FilePasswordNeedsText) {
    FilePasswordDialog dialog;
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), "File password");
    // The field is still empty, so OK leaves the dialog open.
    child<QPushButton>(dialog, "okButton")->click();
    EXPECT_TRUE(dialog.isVisible());
    child<QLineEdit>(dialog, "filePasswordEdit")->setText("secret");
    child<QPushButton>(dialog, "okButton")->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.password(), "secret");
}

// The file dialog as the firmware upgrade opens it: once the folder is read, the Size, Type and
// Date columns are as wide as their texts and headings, and all of them fit in the view.
TEST(FileDialogColumns, SizeTypeAndDateShowWhole) {
    ensureQApplication();
    ostrel::test::TempDir folder;
    // Both names match the *.xtf filter. Names and sizes differ in length, so the columns have to
    // fit texts of unequal width.
    folder.write("OSTREL_2.06_PA10.xtf", std::string(61234, 'x'));
    folder.write("OSTREL_2.07_PB01 with a longer name.xtf", std::string(1234567, 'x'));
    const FileChoice choice{"Select OSTREL firmware file", "OSTREL firmware (*.xtf)", folder.str(),
                            ""};
    for (const FileDialogMode mode : {FileDialogMode::Open, FileDialogMode::Save}) {
        const std::unique_ptr<QFileDialog> dialog = Dialogs::fileDialog(nullptr, choice, mode);
        auto* view = child<QTreeView>(*dialog, "treeView");
        auto* model = dialog->findChild<QFileSystemModel*>();
        ASSERT_NE(model, nullptr);
        // The spy is connected before show(), so that a signal sent while the dialog opens is
        // counted.
        QSignalSpy loaded(model, &QFileSystemModel::directoryLoaded);
        dialog->show();
        // The signal may be about another folder, so the wait also asks for exactly the two files
        // below the view's root.
        ASSERT_TRUE(
            waitFor([&] { return !loaded.isEmpty() && model->rowCount(view->rootIndex()) == 2; }));
        // Gives queued layout work time to finish before the widths are read.
        QTest::qWait(50);
        QHeaderView* header = view->header();
        ASSERT_EQ(header->count(), 4);
        // Starts at 1: column 0 holds the file name, and no minimum width is asked of it.
        for (int column = 1; column < header->count(); ++column) {
            EXPECT_GE(header->sectionSize(column), header->sectionSizeHint(column))
                << "heading of column " << column;
            for (int row = 0; row < 2; ++row) {
                const QModelIndex index = model->index(row, column, view->rootIndex());
                EXPECT_GE(header->sectionSize(column), view->sizeHintForIndex(index).width())
                    << index.data().toString().toStdString();
            }
        }
        // The header's length is the sum of its sections, so the name column counts here too.
        EXPECT_LE(header->length(), view->viewport()->width()) << "no column scrolls out of view";
        saveScreenshot(*dialog, mode == FileDialogMode::Open ? "dialog-file-open-firmware"
                                                             : "dialog-file-save");
    }
}

}  // namespace
}  // namespace ostrel::ui::test
