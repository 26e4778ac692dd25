#pragma once
// The window under test: a whole OSTREL Tool (the real composition root) on a temporary
// documents folder, with every message box, file choice and modal dialog answered by the test.
#include "support/TempDir.h"
#include "ui/Application.h"
#include "ui/MainWindow.h"
#include "ui/dialogs/Dialogs.h"

#include <QApplication>
#include <QDialog>
#include <QFileInfo>
#include <QString>

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

class QProcess;
class QWidget;

namespace ostrel::ui::test {
using ostrel::test::TempDir;

// The one QApplication of a test program (offscreen platform).
void ensureQApplication();

// Processes events until done() holds or timeoutMs have passed; returns done().
bool waitFor(const std::function<bool()>& done, int timeoutMs = 5000);

// Writes a PNG of the widget into the build tree's screenshots folder.
void saveScreenshot(QWidget& widget, const QString& name);

// Fails the running test: no child of that name and type under parent.
void reportMissingChild(const QObject& parent, const char* name, const char* type, const char* file,
                        int line);

// The child of parent with that object name and type. A missing one fails the test, naming the
// widget and the line that looked for it, and yields a hidden stand-in of the same type owned
// by parent, so the test goes on to its next check instead of crashing the test program.
// (The caller's place comes from the compiler built-ins: clang 14 has no std::source_location.)
template <typename T>
T* child(QWidget& parent, const char* name, const char* file = __builtin_FILE(),
         int line = __builtin_LINE()) {
    static_assert(std::is_constructible_v<T, QWidget*>, "child<T>() needs a stand-in T(QWidget*)");
    if (T* found = parent.findChild<T*>(QString::fromLatin1(name))) return found;
    reportMissingChild(parent, name, T::staticMetaObject.className(), file, line);
    return new T(&parent);
}

// ostrel-devsim on a pseudo-terminal, reached through a symbolic link that follows it across
// resets; [SERIAL] Node1 points port COM1 at the link.
class DevSim {
public:
    DevSim(int generation, const QStringList& extraArguments = {});
    ~DevSim();
    bool isRunning() const;
    // Whether the tool's port probe finds the terminal present and free.
    bool portIsFree() const;
    // The init.ini lines that make COM1 this device.
    std::string initIni() const;
    QString linkPath() const { return m_link; }

private:
    ostrel::test::TempDir m_dir;
    QString m_link;
    std::unique_ptr<QProcess> m_process;
};

class GuiApp;

// Connects the window's Connection page to the simulated device on COM1 and waits until the
// device is identified (Read enabled, the device ID shown) and its identification has ended.
void connectDevice(GuiApp& gui);

class GuiApp {
public:
    // initIni: lines written into the working directory's init.ini before the start.
    explicit GuiApp(const std::string& initIni = {});
    ~GuiApp();

    // Starts the window; the login dialog is answered with the password (the shipped default
    // when empty). Returns whether the window started and the login was accepted.
    // rightAfterStart runs once the window has started, before any event is processed.
    bool startAndLogin(const QString& password = QStringLiteral("6817"),
                       const std::function<void()>& rightAfterStart = {});

    // The relay the window reaches: by default a loopback port where nobody listens (the
    // start-up's firmware query fails at once, and no test leaves loopback); a test of the
    // cloud path points it at its ostrel-relaysim before the start.
    void useRelay(int port);

    Application& app() { return *m_app; }
    MainWindow& window() { return m_app->window(); }
    const ostrel::test::TempDir& documents() const { return m_documents; }
    std::string workDir() const { return m_documents.str() + "/OSTREL"; }

    // Every message box shown, as "[title] text"; answers come from the queue (else Ok/Yes).
    std::vector<std::string> messages;
    std::vector<MessageIcon> messageIcons;  // of each message, in the same order
    std::deque<Answer> answers;
    // Drives the next modal dialog (login is handled by startAndLogin); default: Cancel.
    std::deque<std::function<int(QDialog&)>> dialogDrivers;
    std::deque<QString> fileAnswers;
    int loginAttempts = 0;

private:
    ostrel::test::TempDir m_documents;
    ostrel::test::TempDir m_runtime;
    std::unique_ptr<Application> m_app;
    QString m_loginPassword;
    int m_closedPort = -1;  // a socket bound on loopback that never listens
};

}  // namespace ostrel::ui::test
