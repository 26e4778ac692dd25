// The Console page without a device: the sink, the relay masks, typing and the log file.
#include "GuiTestSupport.h"

#include "app/ToolCore.h"
#include "ui/pages/ConsolePage.h"

#include <QClipboard>
#include <QFile>
#include <QPushButton>
#include <QTest>
#include <QTextDocument>

#include <fcntl.h>
#include <unistd.h>
#include <cstdlib>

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

// The far end of the port: a pseudo-terminal the test reads and writes as the device would.
class DeviceEnd {
public:
    DeviceEnd() {
        m_fd = ::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
        if (m_fd >= 0 && ::grantpt(m_fd) == 0 && ::unlockpt(m_fd) == 0) m_node = ::ptsname(m_fd);
    }
    ~DeviceEnd() {
        if (m_fd >= 0) ::close(m_fd);
    }
    DeviceEnd(const DeviceEnd&) = delete;
    DeviceEnd& operator=(const DeviceEnd&) = delete;
    const std::string& node() const { return m_node; }
    void print(const std::string& bytes) const {
        EXPECT_EQ(::write(m_fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    }
    // Everything the tool wrote so far.
    const std::string& received() {
        char buffer[4096];
        for (ssize_t n; (n = ::read(m_fd, buffer, sizeof buffer)) > 0;)
            m_received.append(buffer, static_cast<std::size_t>(n));
        return m_received;
    }

private:
    int m_fd = -1;
    std::string m_node;
    std::string m_received;
};

// Every byte a device prints that a console line can carry (all but the controls) is copied
// from the console and sent back as the byte it was: typed lines go out in the device's code
// page, not as the window's UTF-8.
TEST(ConsolePageBytes, TextCopiedFromTheConsoleGoesBackAsTheBytesItWas) {
    DeviceEnd device;
    ASSERT_FALSE(device.node().empty());
    GuiApp gui("[SERIAL]\r\nPort=1\r\nNode1=" + device.node() +
               "\r\n[DEBUG]\r\nConsole=1\r\nLog=1\r\n");
    ASSERT_TRUE(gui.startAndLogin());
    gui.window().selectPage(5);
    ASSERT_TRUE(gui.app().core().connection().connect());
    auto* text = child<ConsoleText>(*gui.window().consolePage(), "consoleText");
    std::string bytes;
    for (int b = 0x20; b <= 0xFF; ++b)
        if (b != 0x7F) bytes += static_cast<char>(b);
    device.print("\r\n" + bytes + "\r\n");
    const QString shown = QString::fromStdString(gui.app().core().codePage().toUtf8(bytes));
    ASSERT_TRUE(waitFor([&] { return gui.window().consolePage()->consoleText().contains(shown); }))
        << gui.window().consolePage()->consoleText().toStdString();

    // Select the line as a user would, from its first to its last character.
    QTextCursor line(text->document());
    line.setPosition(static_cast<int>(gui.window().consolePage()->consoleText().indexOf(shown)));
    line.setPosition(line.position() + static_cast<int>(shown.size()), QTextCursor::KeepAnchor);
    text->setTextCursor(line);
    QTest::keyClick(text, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), shown);
    QTest::keyClick(text, Qt::Key_V, Qt::ControlModifier);
    QTest::keyClick(text, Qt::Key_Return);
    EXPECT_TRUE(waitFor([&] {
        return device.received().find(bytes + "\r\n") != std::string::npos;
    })) << device.received();
}

}  // namespace
}  // namespace ostrel::ui::test
