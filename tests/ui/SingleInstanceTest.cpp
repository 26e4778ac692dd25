// Single instance: a second start asks the first to raise its window and ends with 0.
#include "GuiTestSupport.h"

#include "ui/SingleInstance.h"

#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

namespace ostrel::ui::test {
namespace {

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
    env.insert("HOME", QString::fromStdString(home.str()));
    env.insert("XDG_RUNTIME_DIR", QString::fromStdString(runtime.str()));
    env.insert("XDG_CONFIG_HOME", QString::fromStdString(home.file("config")));
    env.insert("QT_QPA_PLATFORM", "offscreen");
    QProcess first;
    first.setProcessEnvironment(env);
    first.start(OSTREL_PROGRAM_DIR "/ostrel-tool", {});
    ASSERT_TRUE(first.waitForStarted(5000));
    const QString socket = QString::fromStdString(runtime.file("OSTREL Tool v26.0901"));
    ASSERT_TRUE(waitFor([&] { return QFileInfo::exists(socket); }, 10000))
        << "the first instance does not listen";

    QProcess second;
    second.setProcessEnvironment(env);
    second.start(OSTREL_PROGRAM_DIR "/ostrel-tool", {});
    ASSERT_TRUE(second.waitForFinished(10000));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_EQ(first.state(), QProcess::Running);
    first.terminate();
    if (!first.waitForFinished(5000)) first.kill();
}

}  // namespace
}  // namespace ostrel::ui::test
