// The Console page without a device: the sink, the relay masks, typing and the log file.
#include "GuiTestSupport.h"

#include "ui/ConsolePage.h"

#include <QClipboard>
#include <QFile>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace ostrel::ui::test {
namespace {

class ConsolePageTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(gui.startAndLogin());
        gui.window().selectPage(5);
        console = gui.window().consolePage();
        text = child<ConsoleText>(*console, "consoleText");
    }
    GuiApp gui;
    ConsolePage* console = nullptr;
    ConsoleText* text = nullptr;
};

TEST_F(ConsolePageTest, SinkMasksTheRelayAndHidesStatusLines) {
    MainWindow& w = gui.window();
    w.showConsoleText("server relay.ostrel.example:16181 relay.ostrel.example:46181\r\n");
    // The tool starts with main version 2 (ToolVer): status channel lines are not shown.
    w.showConsoleText("TOOL>ETH:1\r\n");
    const QString shown = console->consoleText();
    EXPECT_TRUE(shown.contains("server r*******trel.example:1***1 relay.ostrel.example:4***1\n"))
        << shown.toStdString();
    EXPECT_FALSE(shown.contains("TOOL>"));
    EXPECT_FALSE(shown.contains('\r'));
}

TEST_F(ConsolePageTest, ReadOnlyUntilADeviceIsConnected) {
    EXPECT_TRUE(text->isReadOnly());
    QTest::keyClicks(text, "abc");
    EXPECT_TRUE(console->typedLine().isEmpty());
}

TEST_F(ConsolePageTest, TypingRules) {
    console->setEditable(true);
    QTest::keyClick(text, Qt::Key_Backspace);  // nothing to remove
    EXPECT_TRUE(console->typedLine().isEmpty());
    QTest::keyClicks(text, "stat");
    QApplication::clipboard()->setText("us");
    QTest::keyClick(text, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(console->typedLine(), "status");
    QTest::keyClick(text, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(console->typedLine(), "status");
    QTest::keyClick(text, Qt::Key_Tab);
    EXPECT_TRUE(text->toPlainText().contains('\t'));  // Tab stays in the console
    EXPECT_EQ(console->typedLine(), "status\t");
    QTest::keyClick(text, Qt::Key_Backspace);
    QTest::keyClick(text, Qt::Key_Return);
    EXPECT_TRUE(console->typedLine().isEmpty());
    // At most 1000 characters are collected.
    QApplication::clipboard()->setText(QString(1200, 'x'));
    QTest::keyClick(text, Qt::Key_V, Qt::ControlModifier);
    QTest::keyClicks(text, "y");
    EXPECT_EQ(console->typedLine().size(), 1000);
    EXPECT_FALSE(console->typedLine().contains('y'));
}

// Selecting with Shift and the arrows and copying with Ctrl+C work whether or not a device is
// connected; typing still goes in at the end, and device output does not take the selection.
TEST_F(ConsolePageTest, SelectionAndCopyInBothStates) {
    for (const bool editable : {false, true}) {
        SCOPED_TRACE(editable ? "editable" : "read-only");
        console->setEditable(editable);
        text->clear();
        gui.window().showConsoleText("hello world\r\n");
        QApplication::clipboard()->clear();
        QTest::keyClick(text, Qt::Key_Home, Qt::ControlModifier);
        for (int i = 0; i < 5; ++i) QTest::keyClick(text, Qt::Key_Right, Qt::ShiftModifier);
        EXPECT_EQ(text->textCursor().selectedText(), "hello");
        QTest::keyClick(text, Qt::Key_C, Qt::ControlModifier);
        EXPECT_EQ(QApplication::clipboard()->text(), "hello");
        EXPECT_TRUE(console->typedLine().isEmpty());

        gui.window().showConsoleText("more\r\n");
        EXPECT_EQ(text->textCursor().selectedText(), "hello");
        EXPECT_EQ(console->consoleText(), "hello world\nmore\n");

        QTest::keyClicks(text, "st");
        if (editable) {
            EXPECT_EQ(console->consoleText(), "hello world\nmore\nst");
            EXPECT_EQ(console->typedLine(), "st");
            EXPECT_FALSE(text->textCursor().hasSelection());
            QTest::keyClick(text, Qt::Key_Return);  // sent; the line is empty again
        } else {
            EXPECT_EQ(console->consoleText(), "hello world\nmore\n");
        }
    }
}

TEST_F(ConsolePageTest, SaveLogFileWritesTheConsoleText) {
    gui.window().showConsoleText("line one\r\nline two\r\n");
    const QString path = QString::fromStdString(gui.documents().file("console.log"));
    gui.fileAnswers.push_back(path);
    child<QPushButton>(*console, "saveLogButton")->click();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().contains("line one\r\nline two\r\n"));
    // Cancelling the choice writes nothing.
    child<QPushButton>(*console, "saveLogButton")->click();
    EXPECT_FALSE(child<QPushButton>(*console, "configModeButton")->isVisibleTo(console));
}

}  // namespace
}  // namespace ostrel::ui::test
