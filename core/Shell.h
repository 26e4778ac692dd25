#pragma once
// The window system as the core sees it. The Qt main window, the CLI and the tests' recording
// shell implement it. Every call is made on the loop thread. Every operation is pure virtual:
// a front end says for each what it does, an empty body where it has nothing to show.
//
// The questions go to the front end's Prompt; messageBox, askPassword and the file choices
// stay spelled here for the core's callers and hand the question to prompt() as it stands.
#include "core/JobResult.h"
#include "core/Prompt.h"
#include "core/StatusEvent.h"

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

enum class ProgressKind { Read, Write };

// Pages of the tab strip, in their fixed order.
namespace page {
inline constexpr int kConnection = 0;
inline constexpr int kSettings = 1;
inline constexpr int kExpert = 2;
inline constexpr int kStatus = 3;
inline constexpr int kEvent = 4;
inline constexpr int kConsole = 5;
}  // namespace page

class Shell {
public:
    virtual ~Shell() = default;

    // Status lines.
    virtual void setTopStatus(int colour, const std::string& text) = 0;
    virtual void setBottomStatus(int colour, const std::string& text) = 0;
    // What the engine reports on the status lines. A front end shows it as statusLineFor
    // (core/StatusLineTexts.h) makes it, and may decide by the event; the engine reports only
    // through this call, never through the two lines above.
    virtual void showStatus(const StatusReport& report) = 0;

    // Who answers the questions: the window, the terminal, a test's script.
    virtual Prompt& prompt() = 0;

    // The questions, as the core spells them; the prompt answers each (see core/Prompt.h).
    Answer messageBox(const std::string& text, const std::string& title, MessageButtons buttons,
                      MessageIcon icon) {
        return prompt().ask(text, title, buttons, icon);
    }
    std::optional<std::string> askPassword(PasswordPrompt which) {
        return prompt().askPassword(which);
    }
    std::string chooseOpenFile(const FileChoice& choice) { return prompt().chooseOpenFile(choice); }
    std::string chooseSaveFile(const FileChoice& choice) { return prompt().chooseSaveFile(choice); }

    // The progress window of a configuration read or write. It does not block; the cancel
    // handler runs on the loop thread when the user cancels.
    virtual void openProgress(ProgressKind kind, std::function<void()> onCancel) = 0;
    // 0 to 100; a negative value while the total is not known yet (a busy bar).
    virtual void setProgress(int percent) = 0;
    virtual void closeProgress() = 0;
    virtual bool isProgressOpen() const = 0;

    // The firmware window: three steps ("Delete all stored files on the device", "Copy firmware
    // file", "Upgrade firmware"), each with its percentage, one bar and Cancel. It does not
    // block; the cancel handler runs on the loop thread when the user cancels. Opening clears
    // the three percentages.
    virtual void openFirmwareWindow(std::function<void()> onCancel) = 0;
    // Step 1 to 3 is the current one (drawn bold); the bar shows position of range and the
    // step's percentage text shows percent.
    virtual void showFirmwareStep(int step, int position, int range, int percent) = 0;
    virtual void enableFirmwareCancel(bool enabled) = 0;
    virtual void closeFirmwareWindow() = 0;

    // Console page sink: device output and sent commands.
    virtual void showConsoleText(const std::string& text) = 0;

    // Requests that a page reload itself from the store (page:: constants).
    virtual void refreshPage(int page) = 0;
    // The page being shown (page:: constants), -1 when none is.
    virtual int currentPage() const = 0;
    // The window title and the current table follow the main version.
    virtual void refreshTitle() = 0;

    // Enabling of the device buttons (Read, Write, Reset, Set Password, Upgrade, Set Defaults)
    // and of the cloud Connect buttons.
    virtual void enableDeviceButtons(bool enabled) = 0;
    virtual void enableCloudButtons(bool enabled) = 0;

    // A job ended. Every job ends with exactly one result; the status lines have shown its
    // text already.
    virtual void jobFinished(const JobResult& result) = 0;

    // Device link (USB): the Connection page and the Console page.
    // Connect/Disconnect faces of the USB buttons (and the icons that follow them); the
    // console text is editable while connected.
    virtual void setConnectionFaces(bool usbConnected) = 0;
    // Enables or disables both USB Connect buttons (the port watch).
    virtual void enableConnectButtons(bool enabled) = 0;
    // Rebuilds the Connection page's port list.
    virtual void refreshPortList() = 0;
    // The identification fields show the device record again (when "Device" is selected).
    virtual void refreshIdentity() = 0;
    // The identification fields show the loaded file's record again (when "File" is selected).
    virtual void refreshFileIdentity() = 0;
    // Repaints the device password field and its label (white on red while the password is wrong).
    virtual void showPasswordState(bool wrongPassword) = 0;
    // Switches to the Connection page and puts the focus into the device password field.
    virtual void focusDevicePassword() = 0;
    // Writes a new device password into the Connection page's password field.
    virtual void setDevicePasswordField(const std::string& password) = 0;
    // The Console page's device-log check box.
    virtual void setDeviceLogCheckBox(bool enabled) = 0;
};

}  // namespace ostrel
