// The window's "Save support bundle..." against the simulated device: the archive it saves
// opens with tar and holds the pages of the device shown; a cancelled file choice saves nothing.
#include "GuiTestSupport.h"

#include "app/ToolCore.h"
#include "ui/widgets/StatusLine.h"

#include <QAction>
#include <QDir>
#include <QProcess>

#include <gtest/gtest.h>

namespace ostrel::ui::test {
namespace {

// Triggers the window's support bundle action while a second-generation simulated device is
// connected, and judges the result from outside by letting the system's tar list the saved file.
// The answer to the file choice is queued in fileAnswers before the action runs, so no real file
// dialog needs to be operated. A tar run that fails or takes too long gives an empty listing,
// which makes the checks for the entries fail.
QString tarListing(const QString& archive) {
    QProcess tar;
    tar.start(QStringLiteral("tar"), {QStringLiteral("-tzf"), archive});
    // The wait also returns false when tar could not be started, so a machine without it ends here
    // too.
    if (!tar.waitForFinished(10000) || tar.exitCode() != 0) return {};
    return QString::fromUtf8(tar.readAllStandardOutput());
}

class SupportBundleWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_sim = std::make_unique<DevSim>(2);
        ASSERT_TRUE(m_sim->portIsFree());
        // Needs the simulated device's settings text, so the device is made first.
        m_gui = std::make_unique<GuiApp>(m_sim->initIni());
        ASSERT_TRUE(m_gui->startAndLogin());
        m_gui->window().show();
        ASSERT_NO_FATAL_FAILURE(connectDevice(*m_gui));
    }
    void saveBundle() {
        // Found by its object name: renaming the action in the window breaks this lookup, not the
        // build.
        auto* action = m_gui->window().findChild<QAction*>(QStringLiteral("actionSupportBundle"));
        ASSERT_NE(action, nullptr);
        // The tests look for the file as soon as this returns, so the save has to be finished by
        // then.
        action->trigger();
    }

    std::unique_ptr<DevSim> m_sim;  // destroyed after the window
    std::unique_ptr<GuiApp> m_gui;
};

TEST_F(SupportBundleWindowTest, SavesAnArchiveOfTheConnectedDevice) {
    const QString path = QString::fromStdString(m_gui->documents().file("support.tar.gz"));
    m_gui->fileAnswers.push_back(path);
    ASSERT_NO_FATAL_FAILURE(saveBundle());
    // An empty queue shows that the window really asked for a file and took the answer.
    EXPECT_TRUE(m_gui->fileAnswers.empty());
    ASSERT_TRUE(QFileInfo::exists(path));
    const QString listing = tarListing(path);
    for (const char* entry :
         {"README.txt", "version.txt", "identity.txt", "status.txt", "events.txt"})
        EXPECT_TRUE(listing.contains(QLatin1String(entry))) << entry << "\n"
                                                            << listing.toStdString();
    EXPECT_EQ(m_gui->window().bottomStatus()->code(), status_colour::kSuccess);
    EXPECT_TRUE(m_gui->window().bottomStatus()->text().contains(path));
}

TEST_F(SupportBundleWindowTest, ACancelledFileChoiceSavesNothing) {
    // An empty name is what Qt's file dialogs return when the user cancels.
    m_gui->fileAnswers.push_back(QString());
    ASSERT_NO_FATAL_FAILURE(saveBundle());
    const QDir documents(QString::fromStdString(m_gui->documents().str()));
    // The pattern matches any archive name, so a bundle saved under a default name would be
    // noticed too.
    EXPECT_TRUE(documents.entryList({QStringLiteral("*.tar.gz")}, QDir::Files).isEmpty());
}

}  // namespace
}  // namespace ostrel::ui::test
