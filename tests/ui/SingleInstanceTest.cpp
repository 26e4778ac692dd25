// Single instance: a second start asks the first to raise its window and ends with 0.
#include "GuiTestSupport.h"

#include "ui/Application.h"
#include "ui/ports/SingleInstance.h"

#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

namespace ostrel::ui::test {
namespace {

// Claims one name twice, first with two objects inside the test and then with two real processes,
// and checks that the later claim is refused while the earlier owner is asked to raise its window.
// The last test starts the program with no display and reads its exit code and error output. Both
// sides of a claim must use the same name and the same folder, so temporary folders keep the tests
// apart from a program the user already runs.
TEST(SingleInstance, SecondClaimAsksTheFirstToRaise) {
    ensureQApplication();
    TempDir folder;
    SingleInstance first("OSTREL Tool v26.0901", QString::fromStdString(folder.str()));
    ASSERT_TRUE(first.claim());
    int raised = 0;
    first.setRaiseHandler([&] { ++raised; });
    SingleInstance second("OSTREL Tool v26.0901", QString::fromStdString(folder.str()));
    EXPECT_FALSE(second.claim());
    EXPECT_TRUE(waitFor([&] { return raised == 1; }));
}

TEST(SingleInstance, SecondProgramEndsWithZeroAndTheFirstStays) {
    ensureQApplication();
    TempDir home, runtime;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Both processes get this same environment: the shared runtime folder is where the second one
    // finds the first.
    env.insert("HOME", QString::fromStdString(home.str()));
    env.insert("XDG_RUNTIME_DIR", QString::fromStdString(runtime.str()));
    env.insert("XDG_CONFIG_HOME", QString::fromStdString(home.file("config")));
    env.insert("QT_QPA_PLATFORM", "offscreen");
    QProcess first;
    first.setProcessEnvironment(env);
    first.start(OSTREL_PROGRAM_DIR "/ostrel-tool", {});
    ASSERT_TRUE(first.waitForStarted(5000));
    const QString socket = QString::fromStdString(runtime.file("OSTREL Tool v26.0901"));
    // waitForStarted only says that the process runs. The socket file shows that the claim was
    // made; a second program started earlier could win the claim itself.
    ASSERT_TRUE(waitFor([&] { return QFileInfo::exists(socket); }, 10000))
        << "the first instance does not listen";

    QProcess second;
    second.setProcessEnvironment(env);
    second.start(OSTREL_PROGRAM_DIR "/ostrel-tool", {});
    ASSERT_TRUE(second.waitForFinished(10000));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_TRUE(second.readAllStandardError().contains("already running; its window was raised"));
    EXPECT_EQ(first.state(), QProcess::Running);
    first.terminate();
    // A program that ignores the polite request for 5 seconds is killed, so none is left behind.
    if (!first.waitForFinished(5000)) first.kill();
}

// Without a display the program says in one line what it needs, instead of the platform
// plugin's own error.
TEST(SingleInstance, NoDisplayIsSaidInOneLine) {
    // Null and empty count alike as "not set", and one non-empty value in any of the three places
    // is enough.
    EXPECT_FALSE(hasGraphicalSession(nullptr, nullptr, nullptr));
    EXPECT_FALSE(hasGraphicalSession("", "", ""));
    EXPECT_TRUE(hasGraphicalSession("offscreen", nullptr, nullptr));
    EXPECT_TRUE(hasGraphicalSession(nullptr, ":0", nullptr));
    EXPECT_TRUE(hasGraphicalSession(nullptr, nullptr, "wayland-0"));

    ensureQApplication();
    TempDir home;
    // Starts empty instead of copying the system's environment, so no display variable of the test
    // machine reaches the program.
    QProcessEnvironment env;
    env.insert("HOME", QString::fromStdString(home.str()));
    env.insert("PATH", "/usr/bin:/bin");
    QProcess tool;
    tool.setProcessEnvironment(env);
    tool.start(OSTREL_PROGRAM_DIR "/ostrel-tool", {});
    ASSERT_TRUE(tool.waitForFinished(10000));
    EXPECT_EQ(tool.exitCode(), 1);
    const QString err = QString::fromUtf8(tool.readAllStandardError());
    EXPECT_TRUE(err.contains("a graphical session is needed")) << err.toStdString();
    EXPECT_EQ(err.count('\n'), 1) << err.toStdString();
}

}  // namespace
}  // namespace ostrel::ui::test
