#include "MainWindow.h"

#include "app/ToolCore.h"
#include "core/Settings.h"
#include "core/StatusLineTexts.h"
#include "ui/dialogs/Dialogs.h"
#include "ui/dialogs/FilePasswordDialog.h"
#include "ui/dialogs/FirmwareWindow.h"
#include "ui/dialogs/LoginDialog.h"
#include "ui/dialogs/ProgramSettingsDialog.h"
#include "ui/dialogs/ProgressDialog.h"
#include "ui/dialogs/SetPasswordDialog.h"
#include "ui/dialogs/WriteVerificationDialog.h"
#include "ui/grid/GridRegistry.h"
#include "ui/pages/ConnectionPage.h"
#include "ui/pages/ConsolePage.h"
#include "ui/pages/EventPage.h"
#include "ui/pages/ExpertPage.h"
#include "ui/pages/SettingsPage.h"
#include "ui/pages/StatusPage.h"
#include "ui/ports/QtScheduler.h"
#include "ui/widgets/AccessibleNames.h"
#include "ui/widgets/DrawingResources.h"
#include "ui/widgets/KeyboardHelp.h"
#include "ui/widgets/LastingNotice.h"
#include "ui/widgets/StatusLine.h"
#include "ui/widgets/TintedIcon.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QGridLayout>
#include <QPushButton>
#include <QShortcut>
#include <QTabBar>
#include <QTimer>

#include <utility>

namespace ostrel::ui {
namespace {

// While a modal dialog runs its own loop, posted functions and device replies wait for it.
class ModalHold {
public:
    ModalHold(QtScheduler& scheduler, Session& session) : m_posted(&scheduler), m_session(session) {
        m_session.holdReplies();
    }
    ~ModalHold() { m_session.releaseReplies(); }
    ModalHold(const ModalHold&) = delete;
    ModalHold& operator=(const ModalHold&) = delete;

private:
    PostedHold m_posted;
    Session& m_session;
};

}  // namespace
namespace {

constexpr int kToolButtonPixels = 56;
constexpr int kToolLeft = 12;
constexpr int kToolTop = 10;
constexpr int kToolGroupGap = 14;
constexpr int kTabLeft = 75;
constexpr int kTabTop = 10;
constexpr int kTabWidthLess = 85;
constexpr int kTabHeightLess = 80;
constexpr int kTopStatusRightGap = 28;
constexpr int kBottomStatusAboveBottom = 65;
constexpr int kBottomStatusLeft = 10;
constexpr int kBottomStatusRightGap = 38;
constexpr int kStatusLineHeight = 24;
constexpr int kToolTipShowMs = 5000;
constexpr const char* kLogoIcon = "ostrel";
constexpr int kLogoPixels = 64;

struct ToolFace {
    const char* objectName;
    const char* icon;
    int tint;
    const char* tooltip;
    bool enabled;
    bool gapBefore;
};

// Rows are looked up by Tool value, so their order must be that of the enum. The last two fields
// are the button's state at start and whether a gap precedes it; the device and cloud buttons
// begin disabled and are enabled later through the page callbacks and the shell functions.
constexpr ToolFace kToolFaces[MainWindow::kToolCount] = {
    {"toolConnect", "icon_connect", NamedPalette::kCadetBlue, "Connect to device", false, false},
    {"toolCloud", "icon_cloud", NamedPalette::kCadetBlue, "Connect to cloud server", false, false},
    {"toolRead", "icon_read", NamedPalette::kSteelBlue, "Read device", false, true},
    {"toolWrite", "icon_write", NamedPalette::kSteelBlue, "Write device", false, false},
    {"toolReset", "icon_reset", NamedPalette::kSteelBlue, "Reset device", false, false},
    {"toolLoad", "icon_load", NamedPalette::kSteelBlue, "Load file", true, true},
    {"toolSave", "icon_save", NamedPalette::kSteelBlue, "Save file", true, false},
    {"toolExport", "icon_export", NamedPalette::kSteelBlue, "Export file", true, false},
    {"toolSettings", "icon_settings", NamedPalette::kSteelBlue, "Program settings", true, true},
};

// The order must match the page constants: buildTabs adds the tabs in this order and the tab index
// is then used as the page number.
const char* const kPageTitles[MainWindow::kPageCount] = {"Connection", "Settings", "Expert",
                                                         "Status",     "Event",    "Console"};

// fromStdString reads UTF-8, so texts from the core must be in that encoding.
QString q(const std::string& s) {
    return QString::fromStdString(s);
}

}  // namespace

QString MainWindow::pageTitle(int page) {
    return page >= 0 && page < kPageCount ? QString::fromLatin1(kPageTitles[page]) : QString();
}

std::vector<IconAtSize> MainWindow::firstPaintIcons() {
    std::vector<IconAtSize> icons = ConnectionPage::firstPaintIcons();
    for (const ToolFace& face : kToolFaces) icons.push_back({face.icon, kToolIconPixels});
    icons.push_back({kLogoIcon, kLogoPixels});
    return icons;
}

MainWindow::MainWindow(ToolCore& core, const Settings& settings, QtScheduler& scheduler,
                       DrawingResources& resources, const Dialogs& dialogs, WindowSetup setup)
    : QWidget(nullptr),
      m_core(core),
      m_settings(settings),
      m_scheduler(scheduler),
      m_resources(resources),
      m_dialogs(dialogs),
      m_setup(std::move(setup)),
      m_loginTimer(scheduler, timer::kLoginDialog, [this] {
          m_loginTimer.stop();
          showLogin();
      }) {
    setObjectName("mainWindow");
    setAttribute(Qt::WA_AlwaysShowToolTips);
    setMinimumSize(kMinimumWidth, kMinimumHeight);
    QPalette p = palette();
    p.setBrush(QPalette::Window, resources.dialogBrush());
    p.setColor(QPalette::WindowText, NamedPalette::qcolor(NamedPalette::kSteelBlue));
    setPalette(p);
    buildToolbar();
    setUpKeyboard();
    m_top = new StatusLine(false, this);
    m_top->setObjectName("topStatus");
    m_bottom = new StatusLine(true, this);
    m_bottom->setObjectName("bottomStatus");
    m_notice = new LastingNotice(this);
    m_progress = new ProgressDialog(resources, this);
    m_firmware = new FirmwareWindow(resources, this);
    m_cloudFirmware = new CloudFirmwareWindow(resources, this);
    connect(m_cloudFirmware, &CloudFirmwareWindow::continueInBackground, this,
            [this] { m_core.session().continueUpgradeInBackground(); });
    connect(m_cloudFirmware, &CloudFirmwareWindow::cancelUpgrade, this,
            [this] { m_core.session().cancel(); });
    resize(kMinimumWidth, kMinimumHeight);
}

MainWindow::~MainWindow() {
    m_core.session().setCloudView(nullptr);
}

void MainWindow::setToolIcon(Tool tool, const char* iconName, int paletteIndex) {
    const QPixmap icon =
        tintedIcon(m_setup.iconDir, iconName, kToolIconPixels, NamedPalette::qcolor(paletteIndex));
    m_tools[tool]->setIcon(icon);
}

void MainWindow::buildToolbar() {
    int y = kToolTop;
    for (int t = 0; t < kToolCount; ++t) {
        const ToolFace& face = kToolFaces[t];
        auto* button = new QPushButton(this);
        button->setObjectName(face.objectName);
        button->setIconSize(QSize(kToolIconPixels, kToolIconPixels));
        button->setFocusPolicy(Qt::TabFocus);
        if (face.gapBefore) y += kToolGroupGap;
        button->setGeometry(kToolLeft, y, kToolButtonPixels, kToolButtonPixels);
        y += kToolButtonPixels;
        button->setEnabled(face.enabled);
        m_tools[t] = button;
    }
    // The icons come at the end of the start-up (showIcons), while they decode ahead.
    for (int t = 0; t < kToolCount; ++t) {
        setToolText(Tool(t), QString::fromLatin1(kToolFaces[t].tooltip));
        m_tools[t]->setToolTipDuration(kToolTipShowMs);
    }
    connect(m_tools[Connect], &QPushButton::clicked, this, &MainWindow::toolConnect);
    connect(m_tools[Cloud], &QPushButton::clicked, this, &MainWindow::toolCloud);
    connect(m_tools[Read], &QPushButton::clicked, this, &MainWindow::toolRead);
    connect(m_tools[Write], &QPushButton::clicked, this, &MainWindow::toolWrite);
    connect(m_tools[Reset], &QPushButton::clicked, this, &MainWindow::toolReset);
    connect(m_tools[Load], &QPushButton::clicked, this, &MainWindow::toolLoad);
    connect(m_tools[Save], &QPushButton::clicked, this, &MainWindow::toolSave);
    connect(m_tools[Export], &QPushButton::clicked, this, &MainWindow::toolExport);
    connect(m_tools[ProgramSettings], &QPushButton::clicked, this, &MainWindow::toolSettings);
}

// Keyboard: the toolbar jobs' shortcuts (a disabled button's job does not run) and the help
// overlay. The icon-only buttons are named by their tooltips for assistive technology, and
// every field of a page or dialog by its label as it is shown.
void MainWindow::setUpKeyboard() {
    qApp->installEventFilter(new AccessibleNaming(this));
    for (const ToolShortcut& s : toolShortcuts()) {
        auto* shortcut = new QShortcut(s.keys, this);
        shortcut->setObjectName(QStringLiteral("shortcut_%1").arg(kToolFaces[s.tool].objectName));
        QPushButton* button = m_tools[s.tool];
        connect(shortcut, &QShortcut::activated, button, [button] {
            if (button->isEnabled() && button->isVisible()) button->click();
        });
    }
    for (const QKeySequence& keys : helpShortcuts()) {
        auto* shortcut = new QShortcut(keys, this);
        connect(shortcut, &QShortcut::activated, this, &MainWindow::showKeyboardHelp);
    }
}

void MainWindow::setToolText(Tool tool, const QString& text) {
    m_tools[tool]->setToolTip(withShortcut(text, shortcutOf(tool)));
    m_tools[tool]->setAccessibleName(text);
    m_tools[tool]->setAccessibleDescription(withShortcut(text, shortcutOf(tool)));
}

void MainWindow::showKeyboardHelp() {
    KeyboardHelp help(this);
    m_dialogs.run(help);
}

// The window's icons are given once its pages are made (before a database failure could be
// reported over it), so that their decoding, begun with the start-up, is done by then: the
// logo, Connect and Cloud first, then the other seven, in their faces of that moment.
void MainWindow::showIcons() {
    setWindowIcon(plainIcon(m_setup.iconDir, kLogoIcon, kLogoPixels));
    m_iconsShown = true;
    for (int t = 0; t < kToolCount; ++t)
        setToolIcon(Tool(t), kToolFaces[t].icon, kToolFaces[t].tint);
    if (m_usbConnectedFace) setUsbConnectedFace(true);
    if (m_cloudConnectedFace) setCloudConnectedFace(true);
}

void MainWindow::setUsbConnectedFace(bool connected) {
    m_usbConnectedFace = connected;
    setToolText(Connect, connected ? QStringLiteral("Disconnect to device")
                                   : QStringLiteral("Connect to device"));
    if (!m_iconsShown) return;  // showIcons gives the face
    if (connected) {
        setToolIcon(Connect, "icon_disconnect", NamedPalette::kIndianRed);
    } else {
        setToolIcon(Connect, "icon_connect", NamedPalette::kCadetBlue);
        retintTools();
    }
}

void MainWindow::setCloudConnectedFace(bool connected) {
    m_cloudConnectedFace = connected;
    setToolText(Cloud, connected ? QStringLiteral("Disconnect to cloud server")
                                 : QStringLiteral("Connect to cloud server"));
    if (!m_iconsShown) return;  // showIcons gives the face
    setToolIcon(Cloud, "icon_cloud",
                connected ? NamedPalette::kIndianRed : NamedPalette::kCadetBlue);
}

void MainWindow::retintTools() {
    // Connect and Cloud are left out because they have a tint of their own; the icon names come
    // from the table, so only the colour is set anew.
    for (Tool t : {Read, Write, Reset, ProgramSettings, Load, Save, Export})
        setToolIcon(t, kToolFaces[t].icon, NamedPalette::kSteelBlue);
}

bool MainWindow::start() {
    // Logs, database (its failure is reported by the core), both tables reset, the Contact ID
    // list, the main version of [SYSTEM] ToolVer and the title. The database opens and resets
    // on a second thread while the tabs and the Connection page are built; they do not use it.
    m_core.beginSession();

    m_autoRead = m_settings.get(settings::kSystemAutoRead) == 1;
    m_factoryMode = m_settings.get(settings::kFactoryEnable) == 1;
    // The Connection page's ports are listed before the tab strip is made: its first font
    // match may wait for the font database to fill, the listing does not.
    m_listedPorts = m_core.session().listPorts();
    // The auto-play query and the tray property of other desktops have no counterpart on
    // Linux: nothing to register.
    buildTabs();
    // The Console page (hidden) is made right after the first paint, or at once when output
    // reaches it before that; the Connection page is shown.
    m_tabs->setCurrentIndex(page::kConnection);
    m_current = page::kConnection;
    createPage(page::kConnection);
    m_pages[page::kConnection]->show();
    showIcons();
    if (!m_core.finishSession()) {
        exitSequence();
        return false;
    }
    connect(m_tabs, &QTabBar::currentChanged, this, &MainWindow::pageSelected);

    setWindowTitle(m_setup.baseTitle);
    setTopStatus(status_colour::kPlain, {});
    setBottomStatus(status_colour::kPlain, {});
    layOut();

    m_loginTimer.start(kLoginDelayMs);
    // The cloud session shows its views here from now on; with a relay known and nothing
    // open it asks the relay for its newest firmware ("Last firmware: %S").
    m_core.session().setCloudView(this);
    m_core.session().queryLastFirmware();
    return true;
}

bool MainWindow::event(QEvent* event) {
    if (event->type() == QEvent::Paint && !m_firstPaintSeen) {
        m_firstPaintSeen = true;
        // Runs once the whole window (children too) has been painted.
        QTimer::singleShot(0, this, &MainWindow::afterFirstPaint);
    }
    return QWidget::event(event);
}

void MainWindow::afterFirstPaint() {
    ensureConsolePage();
    if (ConnectionPage* page = connectionPage()) page->buildHiddenParts();
}

ConsolePage* MainWindow::ensureConsolePage() {
    if (!m_pages[page::kConsole] && m_tabs) {
        createPage(page::kConsole);
        m_pages[page::kConsole]->hide();
    }
    return consolePage();
}

void MainWindow::showLogin() {
    afterFirstPaint();  // should no paint have come before the login
    LoginDialog login(m_resources, m_setup.iconDir, m_setup.versionText,
                      q(m_core.credentials().items().programPassword),
                      q(m_core.credentials().defaults().password), this);
    if (m_dialogs.run(login) != QDialog::Accepted) {
        exitSequence();
        return;
    }
    if (m_core.credentials().programPasswordIsDefault())
        setBottomStatus(status_colour::kError,
                        "Please change OSTREL Tool password in the program settings!");
}

void MainWindow::exitSequence() {
    if (m_exited) return;
    m_exited = true;
    m_loginTimer.stop();
    m_core.session().setCloudView(nullptr);
    m_core.shutdown();
    m_progress->closeWindow();
    m_cloudFirmware->hide();
    close();
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // A close by the user takes the same path as a cancelled login; the event is accepted in
    // either case, so nothing here can keep the window open.
    exitSequence();
    event->accept();
}

void MainWindow::buildTabs() {
    m_tabHost = new QWidget(this);
    m_tabHost->setObjectName("tabHost");
    m_tabs = new QTabBar(m_tabHost);
    m_tabs->setObjectName("pageTabs");
    m_tabs->setFont(m_resources.font(font::kTabStrip));
    m_tabs->setStyleSheet(QStringLiteral("QTabBar::tab { padding: 3px 10px; }"));
    m_tabs->setDrawBase(false);
    m_tabs->setExpanding(false);
    // Each insertion lays out every tab again, measuring every title (the tab bar asks where
    // the pointer is); a title set afterwards only marks the bar for one layout later.
    for (int i = 0; i < kPageCount; ++i) m_tabs->addTab(QString());
    for (int i = 0; i < kPageCount; ++i) m_tabs->setTabText(i, pageTitle(i));
    m_pageFrame = new QFrame(m_tabHost);
    m_pageFrame->setObjectName("pageFrame");
    m_pageFrame->setFrameShape(QFrame::StyledPanel);
    auto* grid = new QGridLayout(m_pageFrame);
    grid->setContentsMargins(1, 1, 1, 1);
    m_pages.fill(nullptr);
    m_tabHost->show();
}

void MainWindow::createPage(int page) {
    if (m_pages[page]) return;
    QWidget* window = nullptr;
    switch (page) {
        case page::kConnection: {
            ConnectionPageHost host;
            host.setUsbFace = [this](bool connected) { setUsbConnectedFace(connected); };
            host.enableUsbConnect = [this](bool on) { m_tools[Connect]->setEnabled(on); };
            host.enableDeviceTools = [this](bool on) {
                for (Tool t : {Read, Write, Reset}) m_tools[t]->setEnabled(on);
            };
            host.enableCloud = [this](bool on) { m_tools[Cloud]->setEnabled(on); };
            host.setCloudFace = [this](bool connected) { setCloudConnectedFace(connected); };
            host.retintTools = [this] { retintTools(); };
            host.setConsoleEditable = [this](bool on) {
                m_consoleEditable = on;
                if (ConsolePage* console = consolePage()) console->setEditable(on);
            };
            host.refreshPages = [this] {
                refreshPage(page::kSettings);
                refreshPage(page::kExpert);
            };
            host.listedPorts = std::exchange(m_listedPorts, std::nullopt);
            window = new ConnectionPage(m_core, m_settings, m_resources, m_dialogs, m_setup.iconDir,
                                        std::move(host), m_pageFrame);
            break;
        }
        case page::kConsole: {
            auto* console = new ConsolePage(m_core, m_settings, m_resources, m_dialogs,
                                            m_factoryMode, m_pageFrame);
            console->setEditable(m_consoleEditable);
            window = console;
            break;
        }
        case page::kExpert: {
            // The Expert page's list is the registered grid (its layout lives in gui.ini).
            auto* grids = new GridRegistry(m_settings.file(SettingsFileId::Gui), m_dialogs, this);
            const ParameterModules modules{
                m_core.database(),        m_core.store(),           m_settings,
                m_core.startUp().formats, m_core.startUp().symbols, m_core.contactIds()};
            window = new ExpertPage(modules, m_resources, m_dialogs, *grids, m_setup.iconDir,
                                    m_pageFrame);
            break;
        }
        case page::kSettings: {
            const ParameterModules modules{
                m_core.database(),        m_core.store(),           m_settings,
                m_core.startUp().formats, m_core.startUp().symbols, m_core.contactIds()};
            auto* settingsPage =
                new SettingsPage(modules, m_resources, m_dialogs, m_setup.iconDir, m_pageFrame);
            // A toolbar click takes no focus: the field being edited is stored first.
            for (QPushButton* tool : m_tools)
                connect(tool, &QPushButton::pressed, settingsPage,
                        &SettingsPage::commitFocusedField);
            window = settingsPage;
            break;
        }
        case page::kStatus: {
            auto* status = new StatusPage(m_core.live(), m_core.session().state(),
                                          m_core.features().cloud(), m_resources, m_pageFrame);
            // Through the relay the session asks for the status every [CLOUD] StatusTimer
            // seconds of the page; a SIM click goes to whichever link holds the device.
            status->setSecondTick([this] { m_core.session().statusTick(); });
            status->setSimSelect([this](int sim) { m_core.session().selectSim(sim); });
            window = status;
            break;
        }
        case page::kEvent: {
            // The event list keeps its layout in gui.ini as the Expert page's list does.
            auto* grids = new GridRegistry(m_settings.file(SettingsFileId::Gui), m_dialogs, this);
            auto* events = new EventPage(m_core.live(), m_resources, *grids, m_pageFrame);
            // … and every fourth tick of the page while it is shown.
            events->setCloudPoll({[this] { return m_core.session().cloudDeviceConnected(); },
                                  [this] { m_core.session().startEventLogRead(); }});
            window = events;
            // Through the relay the page asks for the log when it is made (and when selected).
            if (m_core.session().cloudDeviceConnected()) m_core.session().startEventLogRead();
            break;
        }
        default:
            return;
    }
    static_cast<QGridLayout*>(m_pageFrame->layout())->addWidget(window, 0, 0);
    m_pages[page] = window;
}

void MainWindow::selectPage(int page) {
    if (page < 0 || page >= kPageCount) return;
    if (m_tabs->currentIndex() == page) {
        // QTabBar reports only a change of index, so choosing the current page again has to run
        // the handler directly or its refresh would not happen.
        pageSelected(page);
    } else {
        m_tabs->setCurrentIndex(page);  // runs pageSelected
    }
}

void MainWindow::pageSelected(int page) {
    if (page < 0 || page >= kPageCount) return;
    setUpdatesEnabled(false);
    for (QWidget* w : m_pages) {
        if (w) w->hide();
    }
    const bool created = !m_pages[page];
    createPage(page);
    m_pages[page]->show();
    m_current = page;
    setUpdatesEnabled(true);
    // The live device polls for the Status and Event pages only while they are current.
    m_core.live().setStatusPageCurrent(page == page::kStatus);
    m_core.live().setEventPageCurrent(page == page::kEvent);
    switch (page) {
        case page::kSettings:
            refreshPage(page);
            break;
        case page::kExpert:
            static_cast<ExpertPage*>(m_pages[page])->activate();
            break;
        case page::kStatus:
            if (m_core.mainVersion() == 2) m_core.live().startStatusRound();
            refreshPage(page);
            break;
        case page::kEvent:
            // Over USB the live device reads the log by itself when the page becomes current.
            if (m_core.session().cloudDeviceConnected() && !created)
                m_core.session().startEventLogRead();
            break;
        case page::kConsole:
            consolePage()->activate();
            if (m_core.mainVersion() == 2 && m_core.session().isConnected())
                m_core.session().stopStatusRounds();
            break;
        default:
            break;
    }
}

// Null until start has created the page, so the shell functions that test the result do nothing
// when they are called during startSession.
ConnectionPage* MainWindow::connectionPage() const {
    return static_cast<ConnectionPage*>(m_pages[page::kConnection]);
}

ConsolePage* MainWindow::consolePage() const {
    return static_cast<ConsolePage*>(m_pages[page::kConsole]);
}

void MainWindow::layOut() {
    // A resize can arrive before start has built the tabs, and there is nothing to place then.
    if (!m_tabHost) return;
    const int w = width(), h = height();
    m_tabHost->setGeometry(kTabLeft, kTabTop, w - kTabWidthLess, h - kTabHeightLess);
    const int barHeight = m_tabs->sizeHint().height();
    m_tabs->setGeometry(0, 0, m_tabHost->width(), barHeight);
    // The frame starts one pixel up under the tab bar and is one pixel taller to make up for it.
    // With a bar of 30 and a host of 620 it runs from 29 for 591 pixels and ends exactly at 620.
    m_pageFrame->setGeometry(0, barHeight - 1, m_tabHost->width(),
                             m_tabHost->height() - barHeight + 1);
    const QRect last = m_tabs->tabRect(kPageCount - 1);
    // The tab rectangle is relative to the bar, so the host's left offset is added to get window
    // coordinates. If the last tab ends at 499, the line starts at 75 + 499 + 12 = 586 and in a
    // 1000 pixel window is 386 wide. The max keeps the width from going negative when the tabs
    // need more room than there is.
    const int topLeft = kTabLeft + last.right() + 12;
    m_top->setGeometry(topLeft, kTabTop + 2, std::max(0, w - kTopStatusRightGap - topLeft),
                       barHeight - 4);
    m_bottom->setGeometry(kBottomStatusLeft, h - kBottomStatusAboveBottom,
                          std::max(0, w - kBottomStatusRightGap - kBottomStatusLeft),
                          kStatusLineHeight);
}

void MainWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (isMinimized()) return;
    layOut();
    m_top->setStatus(status_colour::kKeep, {});
    m_bottom->setStatus(status_colour::kKeep, {});
}

void MainWindow::moveEvent(QMoveEvent* event) {
    QWidget::moveEvent(event);
    m_top->update();
    m_bottom->update();
}

// Toolbar operations.

void MainWindow::toolConnect() {
    userActed();
    if (ConnectionPage* page = connectionPage()) page->connectCommand();
}

void MainWindow::toolCloud() {
    userActed();
    if (ConnectionPage* page = connectionPage()) page->cloudCommand();
}

void MainWindow::toolRead() {
    userActed();
    setBottomStatus(status_colour::kPlain, {});
    m_core.session().startRead();
}

void MainWindow::toolWrite() {
    userActed();
    setBottomStatus(status_colour::kPlain, {});
    // The job start asks "Are you sure you are modifying the device?" itself.
    m_core.session().startWrite();
}

void MainWindow::toolReset() {
    userActed();
    setBottomStatus(status_colour::kPlain, {});
    if (!m_core.session().isConnected()) return;
    // The job start clears the identification and asks the page to show it again; through
    // the relay the session sends the cloud reset.
    m_core.session().startReset();
}

void MainWindow::toolLoad() {
    userActed();
    m_core.loadConfigurationFile();
}

void MainWindow::toolSave() {
    userActed();
    m_core.saveConfigurationFile();
}

void MainWindow::toolExport() {
    userActed();
    m_core.exportConfigurationFile();
}

void MainWindow::toolSettings() {
    userActed();
    ProgramSettingsDialog dialog(m_core.credentials(), m_dialogs, this, &m_core.settings());
    if (m_dialogs.run(dialog) != QDialog::Accepted) return;
    m_core.credentials().read();
}

// The verified write's outcome, once the reply handler that ended the check has returned.
void MainWindow::showWriteVerification(const JobResult& result) {
    const bool verified = result.outcome == JobOutcome::Succeeded;
    setBottomStatus(verified ? status_colour::kSuccess : status_colour::kError, result.text);
    const std::optional<WriteCheck>& check = m_core.session().lastWriteCheck();
    std::vector<ParameterMismatch> mismatches;
    if (check && !verified) mismatches = check->mismatches;
    QTimer::singleShot(0, this, [this, result, mismatches] {
        WriteVerificationDialog dialog(result, mismatches, this);
        m_dialogs.run(dialog);
    });
}

// Shell.

void MainWindow::jobFinished(const JobResult& result) {
    if (result.job == session_job::kWriteVerification) showWriteVerification(result);
}

void MainWindow::setTopStatus(int colour, const std::string& text) {
    m_top->setStatus(colour, q(text));
}

void MainWindow::setBottomStatus(int colour, const std::string& text) {
    m_bottom->setStatus(colour, q(text));
    m_bottomEvent = std::nullopt;
    m_notice->release();
}

void MainWindow::showStatus(const StatusReport& report) {
    const StatusLineContent line = statusLineFor(report);
    if (line.side == StatusLineSide::Top) {
        setTopStatus(line.colour, line.text);
        return;
    }
    showBottomLine(line, report.event);
}

void MainWindow::showBottomLine(const StatusLineContent& line, std::optional<StatusEvent> event) {
    if (!m_notice->mayReplace(line.kind)) {
        if (!line.text.empty())
            if (ConsolePage* console = ensureConsolePage()) console->showNote(q(line.text));
        return;
    }
    m_bottom->setStatus(line.colour, q(line.text));
    m_bottomEvent = event;
    m_notice->shown(event);
}

void MainWindow::userActed() {
    m_notice->release();
}

Answer MainWindow::ask(const std::string& text, const std::string& title, MessageButtons buttons,
                       MessageIcon icon) {
    ModalHold hold(m_scheduler, m_core.session());
    return m_dialogs.message(this, q(text), q(title), buttons, icon);
}

void MainWindow::openProgress(ProgressKind kind, std::function<void()> onCancel) {
    showBottomLine({StatusLineSide::Bottom, StatusKind::InProgress, status_colour::kInProgress,
                    ProgressDialog::titleFor(kind).toStdString()},
                   std::nullopt);
    m_progress->open(kind, std::move(onCancel));
}

void MainWindow::setProgress(int percent) {
    m_progress->setPercent(percent);
}

void MainWindow::closeProgress() {
    m_progress->closeWindow();
}

bool MainWindow::isProgressOpen() const {
    return m_progress->isVisible();
}

void MainWindow::openFirmwareWindow(std::function<void()> onCancel) {
    m_firmware->open(std::move(onCancel));
}

void MainWindow::showFirmwareStep(int step, int position, int range, int percent) {
    m_firmware->showStep(step, position, range, percent);
}

void MainWindow::enableFirmwareCancel(bool enabled) {
    m_firmware->enableCancel(enabled);
}

void MainWindow::closeFirmwareWindow() {
    m_firmware->closeWindow();
}

void MainWindow::showConsoleText(const std::string& text) {
    if (ConsolePage* console = ensureConsolePage()) console->showText(text);
}

void MainWindow::refreshPage(int page) {
    if (page < 0 || page >= kPageCount || !m_pages[page]) return;
    if (page == page::kConnection) connectionPage()->refresh();
    if (page == page::kExpert) static_cast<ExpertPage*>(m_pages[page])->reload();
    if (page == page::kSettings) {
        auto* settingsPage = static_cast<SettingsPage*>(m_pages[page]);
        // The grey APN hints show what the device last reported for each SIM.
        const LiveStatusRecord& live = m_core.live().record();
        settingsPage->setReportedSims(
            {live.simApns[0], live.simApns[1], m_core.session().identity().ccid2});
        settingsPage->reload();
    }
    if (page == page::kStatus) {
        // The channel labels and the fields of the main version.
        auto* status = static_cast<StatusPage*>(m_pages[page]);
        status->refreshChannelLabels();
        status->refreshFields();
    }
}

void MainWindow::refreshTitle() {
    m_core.setMainVersion(m_core.mainVersion());
    refreshPage(page::kExpert);
    refreshPage(page::kStatus);
    // The second arg call fills the lowest place marker left, so the base title must not contain
    // one such as %1. For version 2 the result is the base title followed by " (v2)".
    setWindowTitle(QStringLiteral("%1 (v%2)").arg(m_setup.baseTitle).arg(m_core.mainVersion()));
}

void MainWindow::enableDeviceButtons(bool enabled) {
    // The request goes to the page, which holds the host callbacks for the toolbar buttons, and
    // not to m_tools directly.
    if (ConnectionPage* page = connectionPage()) page->enableDeviceButtons(enabled);
}

void MainWindow::enableCloudButtons(bool enabled) {
    if (ConnectionPage* page = connectionPage()) page->refreshCloudButtons(enabled);
}

// CloudSessionView.

void MainWindow::showCloudConnected(bool connected) {
    if (ConnectionPage* page = connectionPage()) page->setCloudFace(connected);
}

void MainWindow::enableReadWriteReset(bool enabled) {
    for (Tool t : {Read, Write, Reset}) m_tools[t]->setEnabled(enabled);
}

void MainWindow::enableUpgrade(bool enabled) {
    if (ConnectionPage* page = connectionPage()) page->enableUpgrade(enabled);
}

void MainWindow::showDiscoveryLink(bool shown) {
    if (ConnectionPage* page = connectionPage()) page->showDiscoveryLink(shown);
}

void MainWindow::identityChanged() {
    refreshIdentity();
}

void MainWindow::generationChanged(int generation) {
    m_core.setMainVersion(generation);
    refreshTitle();
}

void MainWindow::lastFirmwareKnown(const std::string& /*version*/, const std::string& /*fileName*/,
                                   const std::string& text) {
    if (ConnectionPage* page = connectionPage()) page->showLastFirmware(q(text));
}

void MainWindow::openFirmwareProgress() {
    m_cloudFirmware->openWindow();
}

void MainWindow::setFirmwareProgress(int percent) {
    m_cloudFirmware->setPercent(percent);
}

void MainWindow::closeFirmwareProgress() {
    m_cloudFirmware->hide();
}

int MainWindow::currentPage() const {
    return m_current;
}

void MainWindow::setConnectionFaces(bool usbConnected) {
    if (ConnectionPage* page = connectionPage()) page->setUsbFace(usbConnected);
}

void MainWindow::enableConnectButtons(bool enabled) {
    if (ConnectionPage* page = connectionPage()) page->setUsbConnectEnabled(enabled);
}

void MainWindow::refreshPortList() {
    if (ConnectionPage* page = connectionPage()) page->rebuildPortList();
}

void MainWindow::refreshIdentity() {
    if (ConnectionPage* page = connectionPage()) page->refreshDeviceIdentity();
}

void MainWindow::refreshFileIdentity() {
    if (ConnectionPage* page = connectionPage()) page->refreshFileIdentity();
}

void MainWindow::showPasswordState(bool /*wrongPassword*/) {
    if (ConnectionPage* page = connectionPage()) page->refreshPassword();
}

void MainWindow::focusDevicePassword() {
    // The page has to be shown first, since a hidden field cannot take the keyboard focus.
    selectPage(page::kConnection);
    if (ConnectionPage* page = connectionPage()) page->focusPassword();
}

void MainWindow::setDevicePasswordField(const std::string& password) {
    if (ConnectionPage* page = connectionPage()) page->setPasswordField(q(password));
}

void MainWindow::setDeviceLogCheckBox(bool enabled) {
    if (ConsolePage* console = ensureConsolePage()) console->setDeviceLog(enabled);
}

std::string MainWindow::chooseOpenFile(const FileChoice& choice) {
    ModalHold hold(m_scheduler, m_core.session());
    return m_dialogs.openFile(this, choice).toStdString();
}

std::string MainWindow::chooseSaveFile(const FileChoice& choice) {
    ModalHold hold(m_scheduler, m_core.session());
    return m_dialogs.saveFile(this, choice).toStdString();
}

std::optional<std::string> MainWindow::askPassword(PasswordPrompt prompt) {
    ModalHold hold(m_scheduler, m_core.session());
    switch (prompt) {
        case PasswordPrompt::Login: {
            LoginDialog login(m_resources, m_setup.iconDir, m_setup.versionText,
                              q(m_core.credentials().items().programPassword),
                              q(m_core.credentials().defaults().password), this);
            if (m_dialogs.run(login) != QDialog::Accepted) return std::nullopt;
            return m_core.credentials().items().programPassword;
        }
        case PasswordPrompt::FilePassword: {
            FilePasswordDialog dialog(this);
            if (m_dialogs.run(dialog) != QDialog::Accepted) return std::nullopt;
            return dialog.password().toStdString();
        }
        case PasswordPrompt::NewProgramPassword:
        case PasswordPrompt::NewDevicePassword: {
            const bool device = prompt == PasswordPrompt::NewDevicePassword;
            SetPasswordDialog dialog(
                device ? SetPasswordDialog::Mode::Device : SetPasswordDialog::Mode::Program,
                q(device ? m_core.session().state().devicePassword
                         : m_core.credentials().items().programPassword),
                m_dialogs, this);
            if (m_dialogs.run(dialog) != QDialog::Accepted) return std::nullopt;
            return dialog.newPassword().toStdString();
        }
    }
    return std::nullopt;
}

}  // namespace ostrel::ui
