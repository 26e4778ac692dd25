// The main window: start-up and login, toolbar, pages, status lines, the database failure.
#include "GuiTestSupport.h"

#include "app/ToolCore.h"
#include "ui/pages/ConsolePage.h"
#include "ui/widgets/Contrast.h"
#include "ui/widgets/NamedPalette.h"
#include "ui/widgets/StatusLine.h"
#include "ui/widgets/TintedIcon.h"

#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>

#include <gtest/gtest.h>

#include <algorithm>

namespace ostrel::ui::test {
namespace {

// GoogleTest makes a new fixture for each test, so each one has its own application and temporary
// folders. The window is not started here, because the tests differ in the password they log in
// with.
class MainWindowTest : public ::testing::Test {
protected:
    GuiApp gui;
};

TEST_F(MainWindowTest, DefaultPasswordIsAcceptedAndAsksForAChange) {
    ASSERT_TRUE(gui.startAndLogin());
    MainWindow& w = gui.window();
    EXPECT_EQ(gui.loginAttempts, 1);
    EXPECT_EQ(w.bottomStatus()->text(),
              "Please change OSTREL Tool password in the program settings!");
    // Code 1 is the warning look, white on indian red, as StatusLineColours checks.
    EXPECT_EQ(w.bottomStatus()->code(), 1);
    EXPECT_EQ(w.windowTitle(), "OSTREL Tool v26.0901");
    EXPECT_EQ(w.minimumSize(), QSize(841, 623));
    saveScreenshot(w, "main-window-after-login");
}

TEST_F(MainWindowTest, WrongLoginPasswordEndsTheProgramOnlyWhenCancelled) {
    // The hook gives a wrong password: the dialog stays, so the hook's result is a rejection
    // (as if the user then pressed Cancel) and the window runs its exit sequence.
    ASSERT_FALSE(gui.startAndLogin("wrong"));
    EXPECT_TRUE(gui.window().hasExited());
}

TEST_F(MainWindowTest, PagesInTheirOrderWithTheConsoleMadeFirstAndHidden) {
    ASSERT_TRUE(gui.startAndLogin());
    MainWindow& w = gui.window();
    auto* tabs = child<QTabBar>(w, "pageTabs");
    ASSERT_NE(tabs, nullptr);
    const QStringList titles{"Connection", "Settings", "Expert", "Status", "Event", "Console"};
    // The count is asserted first because the loop uses the tab index to read titles, which must
    // not run past its end.
    ASSERT_EQ(tabs->count(), titles.size());
    for (int i = 0; i < tabs->count(); ++i) EXPECT_EQ(tabs->tabText(i), titles[i]);
    EXPECT_EQ(tabs->currentIndex(), 0);
    // pageWindow() gives null for a page that has not been opened yet. After the start only page 0
    // and the console, page 5, exist; the console has to be there early so that it can collect
    // text while it is hidden.
    ASSERT_NE(w.pageWindow(5), nullptr);
    EXPECT_FALSE(w.pageWindow(5)->isVisible());
    EXPECT_TRUE(w.pageWindow(0)->isVisible());
    for (int page = 1; page <= 4; ++page) EXPECT_EQ(w.pageWindow(page), nullptr) << page;

    // Text that reached the console before the page was opened is there when it opens.
    w.showConsoleText("early text\r\n");
    // Selecting a page for the first time creates it. The pointer is kept to show that going away
    // and coming back does not build a second one.
    w.selectPage(2);
    QWidget* expert = w.pageWindow(2);
    ASSERT_NE(expert, nullptr);
    w.selectPage(0);
    w.selectPage(2);
    EXPECT_EQ(w.pageWindow(2), expert);  // the same page again
    w.selectPage(5);
    EXPECT_TRUE(w.consolePage()->isVisible());
    EXPECT_TRUE(w.consolePage()->consoleText().contains("early text"));
}

// The Console page may be made after the window's first paint: output and the device log box
// that reach it straight after the start (before any event ran) are there when it opens.
TEST_F(MainWindowTest, ConsoleOutputStraightAfterTheStartIsKept) {
    ASSERT_TRUE(gui.startAndLogin(QStringLiteral("6817"), [this] {
        gui.window().showConsoleText("straight after the start\r\n");
        gui.window().setDeviceLogCheckBox(true);
    }));
    MainWindow& w = gui.window();
    ASSERT_NE(w.consolePage(), nullptr);
    EXPECT_FALSE(w.consolePage()->isVisible());
    EXPECT_TRUE(w.pageWindow(page::kConnection)->isVisible());
    w.selectPage(page::kConsole);
    EXPECT_TRUE(w.consolePage()->isVisible());
    EXPECT_TRUE(w.consolePage()->consoleText().contains("straight after the start"));
    EXPECT_TRUE(child<QCheckBox>(*w.consolePage(), "deviceLogCheck")->isChecked());
}

TEST_F(MainWindowTest, ToolbarFacesTooltipsAndEnabling) {
    ASSERT_TRUE(gui.startAndLogin());
    MainWindow& w = gui.window();
    EXPECT_FALSE(w.windowIcon().isNull());  // the logo, given with the toolbar's icons
    struct Face {
        MainWindow::Tool tool;
        const char* tooltip;
        bool enabled;
        int tint;
    } faces[] = {
        {MainWindow::Connect, "Connect to device (Ctrl+K)", false, NamedPalette::kCadetBlue},
        {MainWindow::Cloud, "Connect to cloud server (Ctrl+Shift+K)", false,
         NamedPalette::kCadetBlue},
        {MainWindow::Read, "Read device (Ctrl+R)", false, NamedPalette::kSteelBlue},
        {MainWindow::Write, "Write device (Ctrl+W)", false, NamedPalette::kSteelBlue},
        {MainWindow::Reset, "Reset device (Ctrl+Shift+R)", false, NamedPalette::kSteelBlue},
        {MainWindow::Load, "Load file (Ctrl+L)", true, NamedPalette::kSteelBlue},
        {MainWindow::Save, "Save file (Ctrl+S)", true, NamedPalette::kSteelBlue},
        {MainWindow::Export, "Export file (Ctrl+E)", true, NamedPalette::kSteelBlue},
        {MainWindow::ProgramSettings, "Program settings (Ctrl+,)", true, NamedPalette::kSteelBlue},
    };
    for (const Face& f : faces) {
        QPushButton* b = w.toolButton(f.tool);
        EXPECT_EQ(b->toolTip(), f.tooltip);
        EXPECT_EQ(b->toolTipDuration(), 5000);
        EXPECT_EQ(b->isEnabled(), f.enabled) << f.tooltip;
        EXPECT_EQ(b->iconSize(), QSize(40, 40));
        const QImage image =
            b->icon().pixmap(40, 40).toImage().convertToFormat(QImage::Format_ARGB32);
        ASSERT_FALSE(image.isNull()) << f.tooltip;
        // Every visible pixel has the tint colour.
        int visible = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QRgb px = image.pixel(x, y);
                if (qAlpha(px) == 0) continue;
                ++visible;
                if (qAlpha(px) == 255) {
                    EXPECT_EQ(px & 0xFFFFFF, QRgb(NamedPalette::colour(f.tint))) << f.tooltip;
                }
            }
        }
        EXPECT_GT(visible, 100) << f.tooltip;
    }
    w.setUsbConnectedFace(true);
    EXPECT_EQ(w.toolButton(MainWindow::Connect)->toolTip(), "Disconnect to device (Ctrl+K)");
    w.setUsbConnectedFace(false);
    EXPECT_EQ(w.toolButton(MainWindow::Connect)->toolTip(), "Connect to device (Ctrl+K)");
}

TEST(TintedIcon, MissingFileGivesNoImageAndTransparentPixelsStay) {
    // A QPixmap needs a running GUI application, and this test builds no GuiApp that would make
    // one.
    ensureQApplication();
    EXPECT_TRUE(tintedIcon(OSTREL_PROGRAM_DIR "/ICON", "no_such_icon", 40, Qt::red).isNull());
    const QImage image = tintedIcon(OSTREL_PROGRAM_DIR "/ICON", "icon_settings", 24, Qt::red)
                             .toImage()
                             .convertToFormat(QImage::Format_ARGB32);
    // Fatal on a wrong size, because reading pixel (0, 0) of a null image is not valid.
    ASSERT_EQ(image.size(), QSize(24, 24));
    EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0);  // the corner of the gear is transparent
}

// Icons decoded ahead on the workers come out as the same icon decoded when asked for: each at
// its own size, whatever worker had it, and a missing one gives no image. The reference decodes
// come from a second folder with the same files (the cache keeps icons by their path).
TEST(TintedIcon, PrefetchedIconsAreTheIconsAskedFor) {
    ensureQApplication();
    TempDir prefetched, reference;
    for (const char* name : {"icon_connect", "icon_cloud", "icon_read", "ostrel"}) {
        const QString file = QStringLiteral("/%1.png").arg(QLatin1String(name));
        for (const TempDir* dir : {&prefetched, &reference})
            ASSERT_TRUE(QFile::copy(OSTREL_PROGRAM_DIR "/ICON" + file,
                                    QString::fromStdString(dir->str()) + file));
    }
    const std::vector<IconAtSize> icons{
        {"ostrel", 64},     {"icon_connect", 40}, {"icon_cloud", 40},  {"icon_read", 40},
        {"icon_cloud", 24}, {"icon_connect", 24}, {"no_such_icon", 40}};
    const QString dir = QString::fromStdString(prefetched.str());
    const QString referenceDir = QString::fromStdString(reference.str());
    prefetchIcons(dir, icons);
    for (const IconAtSize& icon : icons) {
        const QImage got = plainIcon(dir, icon.name, icon.size).toImage();
        const QImage expected = plainIcon(referenceDir, icon.name, icon.size).toImage();
        EXPECT_EQ(got.size(), expected.size()) << icon.name << " " << icon.size;
        EXPECT_TRUE(got == expected) << icon.name << " " << icon.size;
    }
    EXPECT_TRUE(plainIcon(dir, "no_such_icon", 40).isNull());
}

TEST_F(MainWindowTest, StatusLineColours) {
    ASSERT_TRUE(gui.startAndLogin());
    MainWindow& w = gui.window();
    // The grounds are the colour codes'; black reads better than white on each of them.
    struct Case {
        int code;
        QColor background;
        QColor text;
    } cases[] = {
        {1, QColor(205, 92, 92), Qt::black},
        {2, QColor(95, 158, 160), Qt::black},
        {3, QColor(70, 130, 180), Qt::black},
    };
    for (const Case& c : cases) {
        w.setBottomStatus(c.code, "text " + std::to_string(c.code));
        EXPECT_EQ(w.bottomStatus()->background(), c.background) << c.code;
        EXPECT_EQ(w.bottomStatus()->foreground(), c.text) << c.code;
    }
    w.setBottomStatus(-1, "ignored");
    EXPECT_EQ(w.bottomStatus()->text(), "text 3");  // -1 only repaints
    // Plain lines are steel blue, in the shade of it that reads on the window's ground.
    const QColor plain = staticTextOn(w.palette().color(QPalette::Window));
    w.setBottomStatus(0, "plain");
    EXPECT_EQ(w.bottomStatus()->foreground(), plain);
    // The top line knows no "in progress" colour.
    w.setTopStatus(3, "never done");
    EXPECT_EQ(w.topStatus()->foreground(), plain);
    w.setTopStatus(1, "Change device password!");
    EXPECT_EQ(w.topStatus()->background(), QColor(205, 92, 92));
    saveScreenshot(w, "main-window-status-lines");
}

TEST_F(MainWindowTest, StatusLinesFollowTheWindowSize) {
    ASSERT_TRUE(gui.startAndLogin());
    MainWindow& w = gui.window();
    w.resize(1000, 700);
    // Lets pending resize and layout events arrive before the positions are read.
    QApplication::processEvents();
    const QRect bottom = w.bottomStatus()->geometry();
    EXPECT_EQ(bottom.left(), 10);
    EXPECT_EQ(bottom.top(), 700 - 65);
    // QRect::right() is left + width - 1, so one is added to get the real edge: 1000 - 38 = 962
    // here and 1000 - 28 = 972 for the top line.
    EXPECT_EQ(bottom.right() + 1, 1000 - 38);
    EXPECT_EQ(w.topStatus()->geometry().right() + 1, 1000 - 28);
    auto* tabs = child<QTabBar>(w, "pageTabs");
    // tabRect() is relative to the tab bar, so the corner is mapped to the window before the two
    // are compared. Tab 5 is the last one, so the top line has to begin to the right of all tabs.
    EXPECT_GT(w.topStatus()->geometry().left(), tabs->mapTo(&w, tabs->tabRect(5).topRight()).x());
}

TEST_F(MainWindowTest, ScreenshotsOfEveryPage) {
    ASSERT_TRUE(gui.startAndLogin());
    MainWindow& w = gui.window();
    const char* names[] = {"connection", "settings", "expert", "status", "event", "console"};
    // names is indexed by the page number and so needs an entry for each page below kPageCount.
    for (int page = 0; page < MainWindow::kPageCount; ++page) {
        w.selectPage(page);
        // The page may have been made just now; its layout and painting events run before the
        // picture is taken.
        QApplication::processEvents();
        saveScreenshot(w, QStringLiteral("page-%1-%2").arg(page).arg(names[page]));
    }
}

TEST_F(MainWindowTest, SaveExportAndLoadConfigurationFiles) {
    ASSERT_TRUE(gui.startAndLogin());
    MainWindow& w = gui.window();
    const QString saved = QString::fromStdString(gui.documents().file("saved.qxf"));
    const QString exported = QString::fromStdString(gui.documents().file("exported.qxf"));
    // Makes a driver for dialogDrivers. The password is captured by value because the driver runs
    // later, when a toolbar click opens the dialog. The result is read after click(), which has
    // run the dialog's handler by then.
    auto typePassword = [](const QString& password) {
        return [password](QDialog& d) {
            child<QLineEdit>(d, "filePasswordEdit")->setText(password);
            child<QPushButton>(d, "okButton")->click();
            return d.result();
        };
    };

    // Only a path is queued and no driver: a plain save is expected to write its file without a
    // password dialog, which the hook would reject.
    gui.fileAnswers.push_back(saved);
    w.toolButton(MainWindow::Save)->click();
    EXPECT_TRUE(QFileInfo::exists(saved));

    // Export: Cancel in the file password dialog saves nothing and asks for no file.
    gui.dialogDrivers.push_back([](QDialog&) { return int(QDialog::Rejected); });
    gui.fileAnswers.push_back(exported);
    w.toolButton(MainWindow::Export)->click();
    EXPECT_FALSE(QFileInfo::exists(exported));
    // The path is still queued, so the file choice was never reached; the second export uses this
    // same entry.
    EXPECT_EQ(gui.fileAnswers.size(), 1u);
    gui.dialogDrivers.push_back(typePassword("secret"));
    w.toolButton(MainWindow::Export)->click();
    EXPECT_TRUE(QFileInfo::exists(exported));

    // The exported file asks for its own password when it is loaded.
    gui.fileAnswers.push_back(exported);
    gui.dialogDrivers.push_back(typePassword("secret"));
    w.toolButton(MainWindow::Load)->click();
    // An empty queue proves that the password dialog did open. Without this check, a load that
    // never asked for the password would pass.
    EXPECT_TRUE(gui.dialogDrivers.empty());
    EXPECT_EQ(w.bottomStatus()->text(), "File loaded");
}

TEST(MainWindowContactIds, ListOfTheLanguageLoadedAtStart) {
    struct Case {
        std::string lang;
        std::string text1110;
    } cases[] = {
        {"", "Fire Alarm"},
        {"de", "Feueralarm"},
        {"e'", "Fire Alarm"},  // not a language code: never part of a statement
        {"fr", "Fire Alarm"},  // no column of its own
    };
    for (const Case& c : cases) {
        // The list is loaded at the start, so each language needs an application of its own. An
        // empty lang passes no text, and GuiApp then writes no init.ini at all.
        GuiApp gui(c.lang.empty() ? std::string() : "[SYSTEM]\r\nLang=" + c.lang + "\r\n");
        ASSERT_TRUE(gui.startAndLogin());
        const auto& list = gui.app().core().contactIds();
        EXPECT_GE(list.size(), 400u) << c.lang;
        const auto fire =
            std::find_if(list.begin(), list.end(), [](const auto& e) { return e.code == "1110"; });
        // Fatal, because the next line dereferences the iterator.
        ASSERT_NE(fire, list.end()) << c.lang;
        EXPECT_EQ(fire->text, c.text1110) << c.lang;
        EXPECT_TRUE(std::all_of(list.begin(), list.end(),
                                [](const auto& e) { return e.code.size() == 4; }));
    }
}

// Application is built by hand here, since GuiApp always uses the real program folder and answers
// messages from its own queue.
TEST(MainWindowDatabase, AFailingDatabaseIsReportedAndEndsTheWindow) {
    ensureQApplication();
    // A program folder without data.db.
    TempDir program;
    QFile::copy(OSTREL_PROGRAM_DIR "/defaults.ini",
                QString::fromStdString(program.file("defaults.ini")));
    TempDir documents, runtime;
    ApplicationOptions options;
    options.startUp.programDir = program.str();
    options.startUp.documentsDir = documents.str();
    options.startUp.shortDateSample = "30.10.2000";
    options.instanceFolder = QString::fromStdString(runtime.str());
    Application app(options);
    std::vector<std::string> messages;
    app.dialogs().setMessageHook([&](const MessageRequest& r) {
        messages.push_back("[" + r.title.toStdString() + "] " + r.text.toStdString());
        return Answer::Ok;
    });
    EXPECT_FALSE(app.start());
    ASSERT_EQ(messages.size(), 1u);
    // rfind() with position 0 can match only at the very start, so this is a test for the prefix;
    // the detail after the bracket is left open.
    EXPECT_EQ(messages[0].rfind("[OSTREL Tool] Database access failed!\r\n(", 0), 0u)
        << messages[0];
    EXPECT_TRUE(app.window().hasExited());
}

// From the core's first call on its Shell is the window: a question asked before the window
// has started (or is shown) goes to the user through Dialogs and gets the user's answer.
TEST(MainWindowStartUp, AQuestionBeforeTheStartIsAskedForReal) {
    ensureQApplication();
    TempDir documents, runtime;
    ApplicationOptions options;
    options.startUp.programDir = OSTREL_PROGRAM_DIR;
    options.startUp.documentsDir = documents.str();
    options.startUp.shortDateSample = "30.10.2000";
    options.instanceFolder = QString::fromStdString(runtime.str());
    Application app(options);
    std::vector<std::string> asked;
    app.dialogs().setMessageHook([&](const MessageRequest& r) {
        asked.push_back("[" + r.title.toStdString() + "] " + r.text.toStdString());
        return Answer::No;
    });
    Shell& shell = app.core().shell();
    EXPECT_EQ(&shell, static_cast<Shell*>(&app.window()));
    EXPECT_EQ(
        shell.messageBox("Go on?", "OSTREL Tool", MessageButtons::YesNo, MessageIcon::Question),
        Answer::No);
    EXPECT_EQ(asked, std::vector<std::string>{"[OSTREL Tool] Go on?"});
    EXPECT_FALSE(app.window().isVisible());
}

}  // namespace
}  // namespace ostrel::ui::test
