#pragma once
// The window system as the core sees it. The Qt main window, the CLI and the tests' recording
// shell implement it. Every call is made on the loop thread. Each operation has a harmless
// default, so a front end implements what it shows and a new operation breaks no front end.
#include "core/JobResult.h"

#include <functional>
#include <optional>
#include <string>

namespace ostrel {

// Colour codes of the two status lines.
namespace status_colour {
inline constexpr int kKeep = -1;  // keep the text, only repaint
inline constexpr int kPlain = 0;
inline constexpr int kError = 1;       // indian red
inline constexpr int kSuccess = 2;     // cadet blue
inline constexpr int kInProgress = 3;  // steel blue
}  // namespace status_colour

enum class MessageIcon { None, Information, Warning, Error, Question };
enum class MessageButtons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel };
enum class Answer { Ok, Cancel, Yes, No, Retry };

enum class ProgressKind { Read, Write };

// The password dialogs of the program.
enum class PasswordPrompt { Login, FilePassword, NewProgramPassword, NewDevicePassword };

// Pages of the tab strip, in their fixed order.
namespace page {
inline constexpr int kConnection = 0;
inline constexpr int kSettings = 1;
inline constexpr int kExpert = 2;
inline constexpr int kStatus = 3;
inline constexpr int kEvent = 4;
inline constexpr int kConsole = 5;
}  // namespace page

struct FileChoice {
    std::string title;
    std::string filter;  // e.g. "Configuration files (*.qxf)"
    std::string initialFolder;
    std::string defaultName;
};

class Shell {
public:
    virtual ~Shell() = default;

    // Status lines.
    virtual void setTopStatus(int /*colour*/, const std::string& /*text*/) {}
    virtual void setBottomStatus(int /*colour*/, const std::string& /*text*/) {}

    // A modal message box or question. The default answers as a user pressing Enter would.
    virtual Answer messageBox(const std::string& /*text*/, const std::string& /*title*/,
                              MessageButtons buttons, MessageIcon /*icon*/) {
        return buttons == MessageButtons::YesNo || buttons == MessageButtons::YesNoCancel
                   ? Answer::Yes
                   : Answer::Ok;
    }

    // The progress window of a configuration read or write. It does not block; the cancel
    // handler runs on the loop thread when the user cancels.
    virtual void openProgress(ProgressKind /*kind*/, std::function<void()> /*onCancel*/) {}
    // 0 to 100; a negative value while the total is not known yet (a busy bar).
    virtual void setProgress(int /*percent*/) {}
    virtual void closeProgress() {}
    virtual bool isProgressOpen() const { return false; }

    // The firmware window: three steps ("Delete all stored files on the device", "Copy firmware
    // file", "Upgrade firmware"), each with its percentage, one bar and Cancel. It does not
    // block; the cancel handler runs on the loop thread when the user cancels. Opening clears
    // the three percentages.
    virtual void openFirmwareWindow(std::function<void()> /*onCancel*/) {}
    // Step 1 to 3 is the current one (drawn bold); the bar shows position of range and the
    // step's percentage text shows percent.
    virtual void showFirmwareStep(int /*step*/, int /*position*/, int /*range*/, int /*percent*/) {}
    virtual void enableFirmwareCancel(bool /*enabled*/) {}
    virtual void closeFirmwareWindow() {}

    // Console page sink: device output and sent commands.
    virtual void showConsoleText(const std::string& /*text*/) {}

    // Requests that a page reload itself from the store (page:: constants).
    virtual void refreshPage(int /*page*/) {}
    // The page being shown (page:: constants), -1 when none is.
    virtual int currentPage() const { return -1; }
    // The window title and the current table follow the main version.
    virtual void refreshTitle() {}

    // Enabling of the device buttons (Read, Write, Reset, Set Password, Upgrade, Set Defaults)
    // and of the cloud Connect buttons.
    virtual void enableDeviceButtons(bool /*enabled*/) {}
    virtual void enableCloudButtons(bool /*enabled*/) {}

    // File choices; an empty text means the user cancelled.
    virtual std::string chooseOpenFile(const FileChoice& /*choice*/) { return {}; }
    virtual std::string chooseSaveFile(const FileChoice& /*choice*/) { return {}; }

    // Password dialogs; nullopt means Cancel.
    virtual std::optional<std::string> askPassword(PasswordPrompt /*prompt*/) {
        return std::nullopt;
    }

    // A job ended. Every job ends with exactly one result; the status lines have shown its
    // text already.
    virtual void jobFinished(const JobResult& /*result*/) {}

    // Device link (USB): the Connection page and the Console page.
    // Connect/Disconnect faces of the USB buttons (and the icons that follow them); the
    // console text is editable while connected.
    virtual void setConnectionFaces(bool /*usbConnected*/) {}
    // Enables or disables both USB Connect buttons (the port watch).
    virtual void enableConnectButtons(bool /*enabled*/) {}
    // Rebuilds the Connection page's port list.
    virtual void refreshPortList() {}
    // The identification fields show the device record again (when "Device" is selected).
    virtual void refreshIdentity() {}
    // The identification fields show the loaded file's record again (when "File" is selected).
    virtual void refreshFileIdentity() {}
    // Repaints the device password field and its label (white on red while the password is wrong).
    virtual void showPasswordState(bool /*wrongPassword*/) {}
    // Switches to the Connection page and puts the focus into the device password field.
    virtual void focusDevicePassword() {}
    // Writes a new device password into the Connection page's password field.
    virtual void setDevicePasswordField(const std::string& /*password*/) {}
    // The Console page's device-log check box.
    virtual void setDeviceLogCheckBox(bool /*enabled*/) {}
};

}  // namespace ostrel
