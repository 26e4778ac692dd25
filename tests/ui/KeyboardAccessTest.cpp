// The window from the keyboard and for assistive technology: the toolbar jobs' shortcuts, the
// help overlay, the names read out for every field and button, the Tab order.
#include "GuiTestSupport.h"

#include "ui/widgets/AccessibleNames.h"
#include "ui/widgets/KeyboardHelp.h"
#include "ui/widgets/StatusLine.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <set>

namespace ostrel::ui::test {
namespace {

class KeyboardAccessTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(gui.startAndLogin());
        MainWindow& w = gui.window();
        w.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    }
    void press(const QKeySequence& keys) {
        QWidget* target = QApplication::focusWidget();
        if (!target) target = &gui.window();
        const QKeyCombination key = keys[0];
        QTest::keyClick(target, key.key(), key.keyboardModifiers());
    }
    // The visible interactive widgets under root that nothing names for assistive technology.
    static QStringList unnamedWidgets(QWidget& root) {
        QStringList unnamed;
        for (QWidget* w : root.findChildren<QWidget*>()) {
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
    w.setUsbConnectedFace(true);
    EXPECT_EQ(w.toolButton(MainWindow::Connect)->toolTip(), "Disconnect to device (Ctrl+K)");
    EXPECT_EQ(w.toolButton(MainWindow::Connect)->accessibleName(), "Disconnect to device");
    w.setUsbConnectedFace(false);

    // The enabled file and settings jobs run from their keys: each asks its file or dialog.
    const QString saved = QString::fromStdString(gui.documents().file("keys.qxf"));
    gui.fileAnswers.push_back(saved);
    press(shortcutOf(MainWindow::Save));
    EXPECT_TRUE(QFileInfo::exists(saved));
    gui.fileAnswers.push_back(saved);
    press(shortcutOf(MainWindow::Load));
    EXPECT_TRUE(gui.fileAnswers.empty());
    EXPECT_EQ(w.bottomStatus()->text(), "File loaded");
    for (MainWindow::Tool tool : {MainWindow::Export, MainWindow::ProgramSettings}) {
        QString shown;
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
    for (const QKeySequence& keys : helpShortcuts()) {
        QStringList lines;
        bool closedByEscape = false;
        gui.dialogDrivers.push_back([&](QDialog& d) {
            if (auto* help = qobject_cast<KeyboardHelp*>(&d)) lines = help->lines();
            QTest::keyClick(&d, Qt::Key_Escape);
            closedByEscape = d.result() == QDialog::Rejected && !d.isVisible();
            return d.result();
        });
        press(keys);
        ASSERT_TRUE(gui.dialogDrivers.empty()) << keys.toString().toStdString();
        EXPECT_TRUE(closedByEscape);
        for (const ToolShortcut& s : toolShortcuts())
            EXPECT_TRUE(lines.contains(s.keys.toString() + '\t' + QString::fromLatin1(s.job)))
                << s.job;
    }
}

TEST_F(KeyboardAccessTest, EveryVisibleFieldAndButtonOfEveryPageHasAName) {
    MainWindow& w = gui.window();
    for (int page = 0; page < MainWindow::kPageCount; ++page) {
        w.selectPage(page);
        QApplication::processEvents();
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
    KeyboardHelp help(&gui.window());
    help.show();
    EXPECT_EQ(unnamedWidgets(help).join(", ").toStdString(), "");
}

// Tab walks the Connection page in its reading order and never stops on a read-only field.
TEST_F(KeyboardAccessTest, TabOrderOfTheConnectionPageSkipsReadOnlyFields) {
    MainWindow& w = gui.window();
    w.selectPage(page::kConnection);
    QApplication::processEvents();
    QWidget* page = w.pageWindow(page::kConnection);
    QWidget* first = nullptr;
    for (QWidget* c = page->nextInFocusChain(); c != page; c = c->nextInFocusChain()) {
        if (c->isVisible() && c->isEnabled() && (c->focusPolicy() & Qt::TabFocus) &&
            page->isAncestorOf(c)) {
            first = c;
            break;
        }
    }
    ASSERT_NE(first, nullptr);
    first->setFocus(Qt::TabFocusReason);
    QStringList visited;
    std::set<QWidget*> seen;
    for (int i = 0; i < 60; ++i) {
        QWidget* focus = QApplication::focusWidget();
        if (!focus || seen.count(focus)) break;
        seen.insert(focus);
        visited << focus->objectName();
        if (auto* edit = qobject_cast<QLineEdit*>(focus)) {
            EXPECT_FALSE(edit->isReadOnly()) << focus->objectName().toStdString();
        }
        QTest::keyClick(focus, Qt::Key_Tab);
    }
    EXPECT_TRUE(visited.contains("devicePasswordEdit")) << visited.join(' ').toStdString();
    EXPECT_TRUE(visited.contains("portCombo")) << visited.join(' ').toStdString();
}

}  // namespace
}  // namespace ostrel::ui::test
