/*
 * Runs the whole tool inside a test program, with a simulated device beside it and the test
 * answering in place of a user. DevSim starts the simulator process and waits for its terminal
 * link, whose path initIni() turns into settings for a GuiApp. GuiApp builds the application on
 * temporary folders and installs hooks that record messages and take answers from queues, so a
 * test fills those queues before the action that opens a dialog. The usual order is DevSim,
 * GuiApp, startAndLogin(), then connectDevice(). Waiting is done by waitFor(), which keeps the Qt
 * event loop turning while it polls.
 */
#include "GuiTestSupport.h"

#include "app/ToolCore.h"
#include "platform/PortHolders.h"
#include "ui/dialogs/LoginDialog.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>

#include <netinet/in.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <unistd.h>
#include <csignal>
#include <fstream>

namespace ostrel::ui::test {

void ensureQApplication() {
    if (QApplication::instance()) return;
    // QApplication keeps references to argc and argv, so both must live as long as the application
    // does.
    static int argc = 1;
    static char name[] = "ostrel-gui-test";
    static char* argv[] = {name, nullptr};
    // Kept until the process ends: destroying it among the other static objects at exit
    // would tear down Qt after the fonts and styles it still refers to.
    static QApplication* app = new QApplication(argc, argv);
    (void)app;
}

bool waitFor(const std::function<bool()>& done, int timeoutMs) {
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        // The last check counts a condition that came true during the final round of events, even
        // though the time is up.
        if (clock.elapsed() > timeoutMs) return done();
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        QTest::qWait(5);
    }
    return true;
}

void reportMissingChild(const QObject& parent, const char* name, const char* type, const char* file,
                        int line) {
    const QString parentName = parent.objectName().isEmpty()
                                   ? QString::fromLatin1(parent.metaObject()->className())
                                   : parent.objectName();
    ADD_FAILURE_AT(file, line) << "no " << type << " named \"" << name << "\" under "
                               << parentName.toStdString();
}

void saveScreenshot(QWidget& widget, const QString& name) {
    QDir().mkpath(QStringLiteral(OSTREL_SCREENSHOT_DIR));
    widget.grab().save(QStringLiteral(OSTREL_SCREENSHOT_DIR "/%1.png").arg(name));
}

// The link path is built from m_dir, so m_dir must stay declared before m_link.
DevSim::DevSim(int generation, const QStringList& extraArguments)
    : m_link(QString::fromStdString(m_dir.file("tty"))), m_process(std::make_unique<QProcess>()) {
    // A test program that cannot show windows ends right here, before a simulator is left behind.
    ensureQApplication();
    QStringList args{"--generation", QString::number(generation), "--link", m_link, "--reset-delay",
                     "300"};
    args += extraArguments;
    // Only the error output goes to the test's own; standard output stays readable here, which the
    // wait for the first line needs.
    m_process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // The simulator ends with the test program, also when that one crashes.
    m_process->setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
    m_process->start(QStringLiteral(OSTREL_PROGRAM_DIR "/ostrel-devsim"), args);
    m_process->waitForStarted(5000);
    m_process->waitForReadyRead(5000);  // the first line is the terminal's path
    // QFileInfo::exists() follows symbolic links, so a link whose terminal is not there yet still
    // counts as absent.
    waitFor([this] { return QFileInfo::exists(m_link); }, 5000);
}

DevSim::~DevSim() {
    m_process->terminate();
    // A simulator that ignores the polite request for 3 seconds is killed, and the second wait
    // collects the ended process.
    if (!m_process->waitForFinished(3000)) m_process->kill();
    m_process->waitForFinished(3000);
}

bool DevSim::portIsFree() const {
    return probeNode(m_link.toStdString());
}

bool DevSim::isRunning() const {
    return m_process->state() == QProcess::Running;
}

std::string DevSim::initIni() const {
    return "[SERIAL]\r\nPort=1\r\nNode1=" + m_link.toStdString() + "\r\n";
}

GuiApp::GuiApp(const std::string& initIni) {
    ensureQApplication();
    if (!initIni.empty()) m_documents.write("OSTREL/init.ini", initIni);
    ApplicationOptions options;
    options.startUp.programDir = OSTREL_PROGRAM_DIR;
    options.startUp.documentsDir = m_documents.str();
    options.startUp.shortDateSample = "30.10.2000";
    options.instanceFolder = QString::fromStdString(m_runtime.str());
    m_app = std::make_unique<Application>(options);
    m_closedPort = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    // NOLINTNEXTLINE(cppcoreguidelines-pro-type-reinterpret-cast): the socket API's own form
    auto* raw = reinterpret_cast<sockaddr*>(&address);
    // Port 0 in the zeroed address lets the system pick a free port, which getsockname() then
    // reads back. Without listen() a connection there is refused at once, and holding the socket
    // open keeps other programs from taking the port.
    if (m_closedPort >= 0 && ::bind(m_closedPort, raw, length) == 0 &&
        ::getsockname(m_closedPort, raw, &length) == 0)
        useRelay(ntohs(address.sin_port));
    Dialogs& dialogs = m_app->dialogs();
    dialogs.setMessageHook([this](const MessageRequest& r) {
        messages.push_back("[" + r.title.toStdString() + "] " + r.text.toStdString());
        messageIcons.push_back(r.icon);
        // Queued answers are used first in, first out, one for each message; the button set
        // decides only once the queue is empty.
        if (!answers.empty()) {
            const Answer a = answers.front();
            answers.pop_front();
            return a;
        }
        return r.buttons == MessageButtons::YesNo || r.buttons == MessageButtons::YesNoCancel
                   ? Answer::Yes
                   : Answer::Ok;
    });
    dialogs.setFileHook([this](const FileChoice&, bool) {
        if (fileAnswers.empty()) return QString();
        QString path = fileAnswers.front();
        fileAnswers.pop_front();
        return path;
    });
    dialogs.setDialogHook([this](QDialog& dialog) {
        // The login is recognised by its type before the queue is looked at, so it never uses up a
        // driver meant for another dialog.
        if (auto* login = qobject_cast<LoginDialog*>(&dialog)) {
            ++loginAttempts;
            login->show();
            child<QLineEdit>(*login, "passwordEdit")->setText(m_loginPassword);
            child<QPushButton>(*login, "okButton")->click();
            const int result = login->result();
            login->hide();
            return result;
        }
        if (dialogDrivers.empty()) return int(QDialog::Rejected);
        // The driver leaves the queue before it runs, so a dialog opened from inside it gets the
        // next driver and not the same one again.
        auto driver = std::move(dialogDrivers.front());
        dialogDrivers.pop_front();
        dialog.show();
        const int result = driver(dialog);
        dialog.hide();
        return result;
    });
}

GuiApp::~GuiApp() {
    // The hooks use members of this object, among them m_loginPassword, which is declared after
    // m_app and would otherwise be destroyed first. The application therefore goes before
    // everything else, and the reserved port is released after it.
    m_app.reset();
    if (m_closedPort >= 0) ::close(m_closedPort);
}

void GuiApp::useRelay(int port) {
    m_app->core().session().setRelayOverride(RelayHostPort{"127.0.0.1", std::to_string(port)});
}

// A failed ASSERT leaves only this function, so callers wrap the call in ASSERT_NO_FATAL_FAILURE
// to stop as well.
void connectDevice(GuiApp& gui) {
    constexpr int kDeviceWaitMs = 20000;
    constexpr int kSettleMs = 1000;
    QWidget* page = gui.window().pageWindow(page::kConnection);
    ASSERT_NE(page, nullptr);
    auto* button = child<QPushButton>(*page, "usbConnectButton");
    ASSERT_TRUE(waitFor([&] { return button->isEnabled(); }))
        << "the port watch did not find the device";
    button->click();
    ASSERT_TRUE(waitFor([&] { return gui.window().toolButton(MainWindow::Read)->isEnabled(); },
                        kDeviceWaitMs))
        << "not identified";
    auto* deviceId = child<QLineEdit>(*page, "idDeviceId");
    ASSERT_TRUE(waitFor([&] { return !deviceId->text().isEmpty(); }, kDeviceWaitMs));
    // The identification ends with "exit".
    QTest::qWait(kSettleMs);
}

bool GuiApp::startAndLogin(const QString& password, const std::function<void()>& rightAfterStart) {
    // Stored before the start because the dialog hook types it in whenever the login dialog opens.
    m_loginPassword = password;
    if (!m_app->start()) return false;
    if (rightAfterStart) rightAfterStart();
    return waitFor([this] { return loginAttempts > 0; }) && !window().hasExited();
}

}  // namespace ostrel::ui::test
