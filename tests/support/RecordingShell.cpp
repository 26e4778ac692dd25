/*
 * Replaces the user interface with a log and scripted replies. Most calls become one line in
 * `calls`, and some also update fields that hold the latest visible state, such as the status
 * texts or whether a window is open. Questions, file choices and password prompts first log
 * themselves and then take the next reply from their own queue. An empty queue fails the running
 * test but still returns a refusal, so the code under test can carry on.
 */
#include "RecordingShell.h"

#include "core/StatusLineTexts.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace ostrel::test {

void RecordingShell::setTopStatus(int colour, const std::string& text) {
    // With kKeep the stored text and colour stay as they were, so topText is not always the text
    // of the last call. The call is logged either way.
    if (colour != status_colour::kKeep) {
        topText = text;
        topColour = colour;
    }
    calls.push_back("top " + std::to_string(colour) + " " + text);
}

void RecordingShell::setBottomStatus(int colour, const std::string& text) {
    if (colour != status_colour::kKeep) {
        bottomText = text;
        bottomColour = colour;
    }
    calls.push_back("bottom " + std::to_string(colour) + " " + text);
}

void RecordingShell::showStatus(const StatusReport& report) {
    reports.push_back(report);
    // Passing itself as the shell sends the report through the shared status line code, so its
    // effect on the lines is recorded by the setters above.
    showStatusLine(*this, report);
}

namespace {

// Takes the next scripted answer; with none, the call fails the test and is refused.
template <typename T>
T scripted(std::deque<T>& queue, std::vector<std::string>& calls, T refusal) {
    // The caller must have logged its own call first, because calls.back() names the prompt in the
    // failure and in the refusal entry. An unscripted question titled "Save" with text "Replace?"
    // leaves "message [Save] Replace?" followed by "refused message [Save] Replace?". ADD_FAILURE
    // does not end the test, hence the returned refusal.
    if (queue.empty()) {
        ADD_FAILURE() << "unscripted: " << calls.back();
        calls.push_back("refused " + calls.back());
        return refusal;
    }
    T answer = std::move(queue.front());
    queue.pop_front();
    return answer;
}

}  // namespace

Answer RecordingShell::ask(const std::string& text, const std::string& title,
                           MessageButtons buttons, MessageIcon) {
    calls.push_back("message [" + title + "] " + text);
    if (!isQuestion(buttons)) return Answer::Ok;  // nothing to choose: the queue is for questions
    return scripted(answers, calls, refusingAnswer(buttons));
}

void RecordingShell::openProgress(ProgressKind kind, std::function<void()> onCancel) {
    progressOpen = true;
    // The callback is kept so that a test can call progressCancel() to act as the user pressing
    // Cancel. closeProgress() does not clear it.
    progressCancel = std::move(onCancel);
    calls.push_back(kind == ProgressKind::Read ? "progress open read" : "progress open write");
}

void RecordingShell::setProgress(int percent) {
    // Not logged in `calls`; the full sequence is in `percents`. The last value outlives
    // closeProgress() and is not reset by the next openProgress().
    progressPercent = percent;
    percents.push_back(percent);
}

void RecordingShell::closeProgress() {
    progressOpen = false;
    calls.push_back("progress close");
}

void RecordingShell::openFirmwareWindow(std::function<void()> onCancel) {
    firmwareOpen = true;
    firmwareCancel = std::move(onCancel);
    calls.push_back("firmware open");
}

void RecordingShell::showFirmwareStep(int step, int position, int range, int percent) {
    // Step 2 at position 5 of 10 and 50 percent reads "firmware step 2 5/10 50%".
    calls.push_back("firmware step " + std::to_string(step) + " " + std::to_string(position) + "/" +
                    std::to_string(range) + " " + std::to_string(percent) + "%");
}

void RecordingShell::enableFirmwareCancel(bool enabled) {
    calls.push_back(std::string("firmware cancel ") + (enabled ? "1" : "0"));
}

void RecordingShell::closeFirmwareWindow() {
    firmwareOpen = false;
    calls.push_back("firmware close");
}

void RecordingShell::showConsoleText(const std::string& text) {
    // Pieces are joined with no separator and get no entry in `calls`, so line breaks appear only
    // where the text brings them.
    console += text;
}

void RecordingShell::refreshPage(int page) {
    calls.push_back("refresh page " + std::to_string(page));
}

void RecordingShell::refreshTitle() {
    calls.push_back("refresh title");
}

void RecordingShell::enableDeviceButtons(bool enabled) {
    calls.push_back(enabled ? "device buttons on" : "device buttons off");
}

void RecordingShell::enableCloudButtons(bool enabled) {
    calls.push_back(enabled ? "cloud buttons on" : "cloud buttons off");
}

std::string RecordingShell::chooseOpenFile(const FileChoice& choice) {
    calls.push_back("choose open [" + choice.title + "]");
    return scripted(openFiles, calls, std::string());
}

std::string RecordingShell::chooseSaveFile(const FileChoice& choice) {
    calls.push_back("choose save [" + choice.title + "]");
    return scripted(saveFiles, calls, std::string());
}

std::optional<std::string> RecordingShell::askPassword(PasswordPrompt prompt) {
    // The prompt is logged as its enum number, so reordering PasswordPrompt changes the expected
    // texts.
    calls.push_back("password prompt " + std::to_string(static_cast<int>(prompt)));
    // Here the queue's elements are themselves optional: a scripted nullopt is a Cancel the test
    // asked for and passes quietly, while an empty queue returns the same value but fails the
    // test.
    return scripted(passwords, calls, std::optional<std::string>());
}

void RecordingShell::setConnectionFaces(bool usbConnected) {
    calls.push_back(usbConnected ? "faces connected" : "faces disconnected");
}

void RecordingShell::enableConnectButtons(bool enabled) {
    calls.push_back(enabled ? "connect buttons on" : "connect buttons off");
}

void RecordingShell::refreshPortList() {
    calls.push_back("refresh port list");
}

void RecordingShell::refreshIdentity() {
    calls.push_back("refresh identity");
}

void RecordingShell::refreshFileIdentity() {
    calls.push_back("refresh file identity");
}

void RecordingShell::showPasswordState(bool wrongPassword) {
    calls.push_back(wrongPassword ? "password state wrong" : "password state ok");
}

void RecordingShell::focusDevicePassword() {
    calls.push_back("focus device password");
}

void RecordingShell::setDevicePasswordField(const std::string& password) {
    calls.push_back("password field " + password);
}

void RecordingShell::setDeviceLogCheckBox(bool enabled) {
    calls.push_back(enabled ? "device log on" : "device log off");
}

std::vector<std::string> RecordingShell::callsStartingWith(const std::string& prefix) const {
    std::vector<std::string> out;
    std::copy_if(calls.begin(), calls.end(), std::back_inserter(out),
                 [&](const std::string& c) { return c.rfind(prefix, 0) == 0; });
    return out;
}

bool RecordingShell::hasCall(const std::string& exact) const {
    return std::find(calls.begin(), calls.end(), exact) != calls.end();
}

std::optional<JobOutcome> RecordingShell::outcomeOf(int job) const {
    // Searching from the end gives the newest result when a job has finished more than once; a job
    // without a result gives nullopt.
    for (auto it = results.rbegin(); it != results.rend(); ++it)
        if (it->job == job) return it->outcome;
    return std::nullopt;
}

}  // namespace ostrel::test
