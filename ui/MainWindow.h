#pragma once
// The one top-level window: the toolbar column, the six pages on a tab strip, the two status
// lines and the progress window. It is the Qt form of the Shell port and of its Prompt (the
// questions go to the user through Dialogs), and the view of the cloud session (the
// Connection page's cloud view, the cloud progress window); every operation the toolbar starts
// is a call into the core.
#include "cloud/session/CloudSessionView.h"
#include "core/Shell.h"
#include "core/StatusLineTexts.h"
#include "platform/OwnedTimer.h"

#include <QWidget>

#include <array>
#include <functional>
#include <optional>
#include <vector>

class QPushButton;
class QTabBar;
class QFrame;

namespace ostrel {
class Settings;
class ToolCore;
}  // namespace ostrel

namespace ostrel::ui {

struct IconAtSize;
class CloudFirmwareWindow;
class ConnectionPage;
class ConsolePage;
class Dialogs;
class DrawingResources;
class FirmwareWindow;
class LastingNotice;
class ProgressDialog;
class QtScheduler;
class StatusLine;

struct WindowSetup {
    QString iconDir;
    QString versionText;  // "v26.0901"
    QString baseTitle;    // "OSTREL Tool v26.0901"
};

class MainWindow : public QWidget, public Shell, public Prompt, public CloudSessionView {
    Q_OBJECT
public:
    static constexpr int kMinimumWidth = 841;
    static constexpr int kMinimumHeight = 623;
    static constexpr int kToolIconPixels = 40;
    static constexpr int kLoginDelayMs = 100;

    // Toolbar buttons, top to bottom.
    enum Tool {
        Connect,
        Cloud,
        Read,
        Write,
        Reset,
        Load,
        Save,
        Export,
        ProgramSettings,
        kToolCount
    };

    MainWindow(ToolCore& core, const Settings& settings, QtScheduler& scheduler,
               DrawingResources& resources, const Dialogs& dialogs, WindowSetup setup);
    ~MainWindow() override;

    // The icons the window shows in its first paint (the Connection page's buttons, the
    // toolbar, its logo: in the order the start-up asks for them), for decoding them ahead of
    // the window.
    static std::vector<IconAtSize> firstPaintIcons();

    // The start-up sequence inside the window; false when the window cannot be used (the
    // exit sequence has run).
    bool start();
    // Window closed, login cancelled or database failure: stop the job, close the link and the
    // logs, end the window.
    void exitSequence();
    bool hasExited() const { return m_exited; }

    // Page table.
    static constexpr int kPageCount = 6;
    static QString pageTitle(int page);
    QWidget* pageWindow(int page) const { return m_pages[page]; }
    void selectPage(int page);
    ConnectionPage* connectionPage() const;
    // Made (hidden) right after the first paint, or before it when output reaches it.
    ConsolePage* consolePage() const;

    QPushButton* toolButton(Tool tool) const { return m_tools[tool]; }
    StatusLine* topStatus() const { return m_top; }
    StatusLine* bottomStatus() const { return m_bottom; }
    // The report the bottom line shows; none when the window wrote the line itself.
    std::optional<StatusEvent> bottomEvent() const { return m_bottomEvent; }
    const LastingNotice& lastingNotice() const { return *m_notice; }
    ProgressDialog* progressWindow() const { return m_progress; }
    FirmwareWindow* firmwareWindow() const { return m_firmware; }
    CloudFirmwareWindow* cloudFirmwareWindow() const { return m_cloudFirmware; }

    // The toolbar's Connect face: "icon_disconnect" in indian red while connected.
    void setUsbConnectedFace(bool connected);
    // The toolbar's Cloud face: "icon_cloud" in indian red while the relay is connected.
    void setCloudConnectedFace(bool connected);
    // Retints Read, Write, Reset, Settings, Load, Save and Export in steel blue.
    void retintTools();

    // Toolbar operations.
    void toolConnect();
    void toolCloud();
    void toolRead();
    void toolWrite();
    void toolReset();
    void toolLoad();
    void toolSave();
    void toolExport();
    void toolSettings();

    // Prompt: every question is asked through Dialogs.
    Answer ask(const std::string& text, const std::string& title, MessageButtons buttons,
               MessageIcon icon) override;
    std::string chooseOpenFile(const FileChoice& choice) override;
    std::string chooseSaveFile(const FileChoice& choice) override;
    std::optional<std::string> askPassword(PasswordPrompt prompt) override;

    // Shell.
    Prompt& prompt() override { return *this; }
    void setTopStatus(int colour, const std::string& text) override;
    void setBottomStatus(int colour, const std::string& text) override;
    void showStatus(const StatusReport& report) override;
    void openProgress(ProgressKind kind, std::function<void()> onCancel) override;
    void setProgress(int percent) override;
    void closeProgress() override;
    bool isProgressOpen() const override;
    void openFirmwareWindow(std::function<void()> onCancel) override;
    void showFirmwareStep(int step, int position, int range, int percent) override;
    void enableFirmwareCancel(bool enabled) override;
    void closeFirmwareWindow() override;
    void showConsoleText(const std::string& text) override;
    void refreshPage(int page) override;
    void refreshTitle() override;
    void enableDeviceButtons(bool enabled) override;
    void enableCloudButtons(bool enabled) override;
    int currentPage() const override;
    void setConnectionFaces(bool usbConnected) override;
    void enableConnectButtons(bool enabled) override;
    void refreshPortList() override;
    void refreshIdentity() override;
    void refreshFileIdentity() override;
    void showPasswordState(bool wrongPassword) override;
    void focusDevicePassword() override;
    void setDevicePasswordField(const std::string& password) override;
    void setDeviceLogCheckBox(bool enabled) override;
    // The status lines have shown the result's text already.
    // A verified write's check: its line on the bottom status line and the dialog with its
    // outcome (the parameters that did not stick).
    void jobFinished(const JobResult& result) override;

    // CloudSessionView.
    void showCloudConnected(bool connected) override;
    void enableReadWriteReset(bool enabled) override;
    void enableUpgrade(bool enabled) override;
    void showDiscoveryLink(bool shown) override;
    void identityChanged() override;
    void generationChanged(int generation) override;
    void lastFirmwareKnown(const std::string& version, const std::string& fileName,
                           const std::string& text) override;
    void openFirmwareProgress() override;
    void setFirmwareProgress(int percent) override;
    void closeFirmwareProgress() override;

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void showWriteVerification(const JobResult& result);
    void buildToolbar();
    // Keyboard and assistive technology: the shortcuts, the help overlay, the tools' names.
    void setUpKeyboard();
    void setToolText(Tool tool, const QString& text);
    void showKeyboardHelp();
    void showIcons();
    void buildTabs();
    void createPage(int page);
    void pageSelected(int page);
    void layOut();
    void showLogin();
    // Start-up work that the first paint does not show, done on the loop right after it.
    void afterFirstPaint();
    ConsolePage* ensureConsolePage();
    void setToolIcon(Tool tool, const char* iconName, int paletteIndex);
    // Shows a line on the bottom line unless a lasting notice holds it; then the line goes to
    // the Console (a failure is shown all the same).
    void showBottomLine(const StatusLineContent& line, std::optional<StatusEvent> event);
    // A toolbar command is the user's next action.
    void userActed();

    ToolCore& m_core;
    const Settings& m_settings;
    QtScheduler& m_scheduler;
    DrawingResources& m_resources;
    const Dialogs& m_dialogs;
    WindowSetup m_setup;

    std::array<QPushButton*, kToolCount> m_tools{};
    QWidget* m_tabHost = nullptr;
    QTabBar* m_tabs = nullptr;
    QFrame* m_pageFrame = nullptr;
    std::array<QWidget*, kPageCount> m_pages{};
    int m_current = 0;
    StatusLine* m_top = nullptr;
    StatusLine* m_bottom = nullptr;
    std::optional<StatusEvent> m_bottomEvent;
    LastingNotice* m_notice = nullptr;
    ProgressDialog* m_progress = nullptr;
    FirmwareWindow* m_firmware = nullptr;
    CloudFirmwareWindow* m_cloudFirmware = nullptr;
    bool m_autoRead = true;
    bool m_factoryMode = false;
    bool m_exited = false;
    bool m_firstPaintSeen = false;
    bool m_consoleEditable = false;  // kept for the Console page until it is made
    bool m_iconsShown = false;
    std::optional<std::vector<int>> m_listedPorts;  // for the Connection page's creation
    bool m_usbConnectedFace = false;
    bool m_cloudConnectedFace = false;
    OwnedTimer m_loginTimer;  // timer 119: the login dialog, once, just after the start
};

}  // namespace ostrel::ui
