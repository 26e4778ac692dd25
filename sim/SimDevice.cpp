/*
 * Turns the bytes written to the simulated console into the replies of a device of either
 * generation. feed() cuts the input into lines, feedLine() applies the configured faults and
 * collects the chunks, and handleLine() finds the reply: shared commands first, then the
 * generation's command table and its handler. The configuration exists as defaults, stored and
 * working copies: "set" and "rem" change the working one, "applyconfig" copies it to the stored
 * one, and a restart copies the stored one back. A finished download only waits in memory until a
 * reset installs it. A reply with an action ends the handling of the input, so bytes after a reset
 * are lost.
 */
#include "sim/SimDevice.h"

#include "sim/DeviceTexts.h"
#include "sim/SimReplies.h"
#include "sim/SimStatusAnswers.h"
#include "sim/SimTime.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace ostrel::sim {

namespace {

// One row of a command table. handleLine() uses it to tell an unknown command from one that is
// known but refused outside configuration mode.
struct CommandInfo {
    std::string_view name;
    bool needsConfigMode;
};

// Commands each generation knows besides status, config, exit and reset.
constexpr std::array<CommandInfo, 13> kFirstCommands{{
    {"ident", true},
    {"getconfig", true},
    {"set", true},
    {"rem", true},
    {"applyconfig", true},
    {"setdefaults", true},
    {"passwd", true},
    {"log", true},
    {"eread", true},
    {"setmac", true},
    {"setmfdate", true},
    {"sstformat", true},
    {"download", true},
}};
// A command added here also needs a branch in handleSecond(), or it is answered with a bare prompt
// like "format". "TOH" is the one entry that works outside configuration mode. The array size must
// be raised with each new entry; if it is larger than the list, the spare entries have an empty
// name, which a line starting with a blank would match.
constexpr std::array<CommandInfo, 24> kSecondCommands{{
    {"ident", true},       {"getconfig", true},   {"set", true},      {"rem", true},
    {"applyconfig", true}, {"setdefaults", true}, {"setident", true}, {"log", true},
    {"events", true},      {"simsel", true},      {"ethstat", true},  {"netstat", true},
    {"wstat", true},       {"clstat", true},      {"mstat", true},    {"simstat", true},
    {"repstat", true},     {"iostat", true},      {"xiostat", true},  {"telstat", true},
    {"format", true},      {"drive", true},       {"TOH", false},     {"download", true},
}};

// Exact, case-sensitive match. The returned pointer leads into a constant table and stays valid;
// null means the generation does not know the command.
template <std::size_t N>
const CommandInfo* findCommand(const std::array<CommandInfo, N>& table, std::string_view name) {
    for (const CommandInfo& info : table)
        if (info.name == name) return &info;
    return nullptr;
}

// Content of the log lines that withLogLines() mixes into replies, taken in turn.
struct LogSample {
    char level;
    std::string_view source;
    std::string_view message;
};
constexpr std::array<LogSample, 4> kLogSamples{{
    {'I', "MODEM", "registered, signal 23"},
    {'D', "ETH", "link up 100M full duplex"},
    {'E', "CLOUD", "keep-alive missed, reconnecting"},
    {'I', "REPORT", "path A acknowledged"},
}};

std::int64_t systemNow() {
    return static_cast<std::int64_t>(std::time(nullptr));
}

// "word rest": the rest starts after the first blank and is kept as it is.
void splitCommand(std::string_view line, std::string_view& command, std::string_view& argument) {
    // Without a blank, find() gives npos and substr() takes the whole line as the command. A line
    // that starts with a blank has an empty command.
    const std::size_t blank = line.find(' ');
    command = line.substr(0, blank);
    argument = blank == std::string_view::npos ? std::string_view() : line.substr(blank + 1);
}

// Only one blank is consumed, so with two blanks in a row the rest starts with a blank. Both
// results are views into the caller's text and live no longer than it does.
std::string_view firstWord(std::string_view text, std::string_view* rest = nullptr) {
    const std::size_t blank = text.find(' ');
    if (rest != nullptr)
        *rest = blank == std::string_view::npos ? std::string_view() : text.substr(blank + 1);
    return text.substr(0, blank);
}

// atoi needs a terminated string, which a view does not promise, hence the copy. Text without a
// leading number gives 0.
int toInt(std::string_view text) {
    return std::atoi(std::string(text).c_str());
}

}  // namespace

std::string SimOutput::joined() const {
    std::string out;
    for (const std::string& chunk : chunks) out += chunk;
    return out;
}

SimDevice::SimDevice(SimOptions options, SimConfig defaults, const SimConfig* stored,
                     NowFunction now, PersistFunction persist)
    : m_options(std::move(options)),
      m_defaults(std::move(defaults)),
      m_now(now ? std::move(now) : NowFunction(systemNow)),
      m_persist(std::move(persist)) {
    // Starting from the defaults keeps a value for each parameter that the stored configuration
    // lacks. The working copy follows last, so the device starts with no unapplied changes.
    m_stored = m_defaults;
    if (stored != nullptr) m_stored.assignKnown(*stored);
    m_working = m_stored;
    m_clockSet = !m_options.unsetClock;
    m_events = SimEventLog::withSampleEvents(m_now());
    m_live = defaultLiveState(m_options.generation);
}

std::int64_t SimDevice::now() const {
    return m_now();
}

// Once set, the clock runs with the machine's clock at a fixed distance: a push of 1000 at machine
// time 400 gives an offset of 600, and at 410 the device shows 1010. Before that it stands still
// at one fixed value.
std::int64_t SimDevice::deviceClock() const {
    return m_clockSet ? now() + m_clockOffset : kUnsetClockSeconds;
}

std::string SimDevice::configText() const {
    return m_working.text(m_options.generation == Generation::Second);
}

SimOutput SimDevice::feed(std::string_view bytes) {
    SimOutput output;
    bool stop = false;
    for (char c : bytes) {
        if (c != '\n') {
            if (m_discardingLine) continue;
            m_lineBuffer += c;
            // The "\r" counts towards the length because it is removed only at the line end. While
            // a download runs the limit is off, so its block lines may be longer.
            if (m_lineBuffer.size() > kMaxLineLength && !m_download.running()) {
                m_lineBuffer.clear();
                m_discardingLine = true;
            }
            continue;
        }
        // The line end of an overlong line only ends the dropping: the line gets no reply and does
        // not count as a command.
        if (m_discardingLine) {
            m_discardingLine = false;
            continue;
        }
        // The buffer is emptied before the line is handled, since a moved-from string has no
        // defined content and handling may restart the device, which clears the buffer itself.
        std::string line = std::move(m_lineBuffer);
        m_lineBuffer.clear();
        while (!line.empty() && line.back() == '\r') line.pop_back();
        feedLine(line, output, stop);
        if (stop) return output;  // the device is gone; the rest of the input is lost
    }
    // The first generation's download command comes without a line end.
    if (m_options.generation == Generation::First && m_inConfigMode &&
        isWholeDownloadCommand(m_lineBuffer)) {
        // This is tested only once the bytes of a call are used up, so the command must be the
        // last thing in them. A line end that arrives later forms an empty line and is answered
        // with another prompt.
        std::string line = std::move(m_lineBuffer);
        m_lineBuffer.clear();
        feedLine(line, output, stop);
    }
    return output;
}

// Handles one line and appends what it prints to the output. The faults count non-empty lines from
// 1 over the device's whole life, restarts included, so a fault position of 0 never strikes.
void SimDevice::feedLine(const std::string& line, SimOutput& output, bool& stop) {
    if (!line.empty()) ++m_commandCount;
    const bool counted = !line.empty();
    // The device vanishes before it handles the command, so the command has no effect and no
    // reply.
    if (counted && m_commandCount == m_options.faults.unplugAt) {
        restartNow(SimAction::Unplug);
        output.action = SimAction::Unplug;
        stop = true;
        return;
    }
    Reply reply = handleLine(line);
    // Only the text is lost: the command has already taken effect, and an action such as a reset
    // still happens.
    if (counted && m_commandCount == m_options.faults.dropReplyAt) reply.text.clear();
    if (!reply.text.empty()) {
        for (std::string& chunk : toChunks(withLogLines(std::move(reply.text))))
            output.chunks.push_back(std::move(chunk));
    }
    const std::string& strayAfter = m_options.faults.strayStatusAfter;
    if (counted && !strayAfter.empty() && reply.action == SimAction::None &&
        firstWord(line) == strayAfter) {
        // The index is taken before the stray chunks are added, so it names the first of them:
        // after a reply of three chunks (0 to 2) it is 3. The stray answer passes false so that it
        // does not use up one of the "not ready" banners.
        output.pausedChunks.push_back(output.chunks.size());
        for (std::string& chunk : toChunks(statusAnswer(false)))
            output.chunks.push_back(std::move(chunk));
    }
    if (reply.action != SimAction::None) {
        output.action = reply.action;
        stop = true;
    }
}

// Finds the reply to one line without its line end. An empty line brings the prompt, except on a
// first-generation device outside configuration mode, which stays silent.
SimDevice::Reply SimDevice::handleLine(const std::string& line) {
    const bool first = m_options.generation == Generation::First;
    if (line.empty()) {
        if (first && !m_inConfigMode) return {};
        return {prompt()};
    }
    std::string_view command, argument;
    splitCommand(line, command, argument);
    if (command == text::kBlockCommand && m_inConfigMode) return downloadBlock(argument);
    // A separate flag is needed because an empty reply text does not mean "not handled": a reset
    // has no text either.
    bool handled = false;
    Reply reply = handleCommon(command, argument, handled);
    if (handled) return reply;

    const CommandInfo* info =
        first ? findCommand(kFirstCommands, command) : findCommand(kSecondCommands, command);
    if (info == nullptr) {
        if (!first) return {withPrompt(text::kV2UnknownCommand)};
        return {m_inConfigMode ? withPrompt(text::kV1UnknownCommand)
                               : plain(text::kV1UnknownCommand)};
    }
    // The first generation gives the same answer as for an unknown command; the second has a text
    // of its own for this case.
    if (info->needsConfigMode && !m_inConfigMode) {
        if (first) return {plain(text::kV1UnknownCommand)};
        return {withPrompt(text::kV2UserMode)};
    }
    return first ? handleFirst(command, argument) : handleSecond(command, argument);
}

// The commands both generations share. They are taken before the table lookup and therefore work
// in either mode.
SimDevice::Reply SimDevice::handleCommon(std::string_view command, std::string_view argument,
                                         bool& handled) {
    const bool first = m_options.generation == Generation::First;
    handled = true;
    if (command == "status") return {statusAnswer(true)};
    if (command == "config") return login(argument);
    if (command == "exit") {
        // Changes not yet applied stay in the working configuration; leaving the mode does not
        // undo them.
        m_inConfigMode = false;
        return {first ? plain(text::kV1ConfigOff) : withPrompt(text::kV2NormalMode)};
    }
    if (command == "reset") return restartNow(SimAction::Reset);
    handled = false;
    return {};
}

// The first generation looks at the mode before the password, so a repeated login gets the
// "already" answer whatever the password. The second checks the password each time, but a wrong
// one does not end a configuration mode that is already on.
SimDevice::Reply SimDevice::login(std::string_view password) {
    const bool right = password == m_options.password;
    if (m_options.generation == Generation::First) {
        if (m_inConfigMode) return {withPrompt(text::kV1AlreadyInConfigMode)};
        if (!right) return {plain(text::kV1LoginError)};
        m_inConfigMode = true;
        return {withPrompt(text::kV1ConfigOn)};
    }
    if (!right) return {withPrompt(text::kV2AccessDenied)};
    m_inConfigMode = true;
    return {withPrompt(text::kV2ConfigMode)};
}

// Expects a command from kFirstCommands, as checked by handleLine(); the code after the last test
// relies on it.
SimDevice::Reply SimDevice::handleFirst(std::string_view command, std::string_view argument) {
    if (command == "ident") return {withPrompt(firstGenerationIdentification(m_options.identity))};
    if (command == "getconfig")
        return {withPrompt(firstGenerationConfigFrame(configText(), m_options.faults))};
    if (command == "set") return setLine(argument, false);
    if (command == "rem") return setLine(argument, true);
    if (command == "applyconfig") return applyConfig();
    if (command == "setdefaults") return setDefaults();
    if (command == "passwd") {
        // The new password must come twice: "passwd abc abc" is taken, while "passwd abc" leaves
        // the second word empty and is a mismatch. It survives a reset but is not part of the text
        // that persist() stores.
        std::string_view second;
        const std::string_view firstPassword = firstWord(argument, &second);
        if (firstPassword.empty() || firstPassword != second)
            return {withPrompt(text::kV1PasswordMismatch)};
        m_options.password = std::string(firstPassword);
        return {withPrompt(text::kV1PasswordChanged)};
    }
    if (command == "log") return logSwitch(argument);
    if (command == "eread") return {eventList(argument) + prompt()};
    if (command == "setmac") {
        m_options.identity.ethernetMac = std::string(argument);
        return {withPrompt(text::kV1MacSet)};
    }
    if (command == "setmfdate") return {prompt()};
    if (command == text::kDownloadCommand) return download(argument);
    // The only command left in the table: sstformat.
    const std::string drive = deviceIdText(m_options.identity).substr(0, 9);
    // Only the answer is produced; nothing in the device's state changes.
    return {
        withPrompt(std::string(text::kV1DrivePrefix) + drive + std::string(text::kV1DriveReady))};
}

// Expects a command from kSecondCommands. What no branch takes ends at the bare prompt.
SimDevice::Reply SimDevice::handleSecond(std::string_view command, std::string_view argument) {
    if (command == "ident") return {withPrompt(secondGenerationIdentification(m_options.identity))};
    if (command == "getconfig")
        return {withPrompt(secondGenerationConfigFrame(configText(), m_options.faults))};
    if (command == "set") return setLine(argument, false);
    if (command == "rem") return setLine(argument, true);
    if (command == "applyconfig") return applyConfig();
    if (command == "setdefaults") return setDefaults();
    if (command == "setident") {
        std::string_view value;
        // The value is everything after the field name, blanks included. "AdminPass" is answered
        // by the prompt alone, the two identity fields by a confirmation.
        const std::string_view field = firstWord(argument, &value);
        if (field == "AdminPass") {
            m_options.password = std::string(value);
            return {prompt()};
        }
        if (field == "EMAC") m_options.identity.ethernetMac = std::string(value);
        if (field == "Manufact") m_options.identity.type = std::string(value);
        if (field == "EMAC" || field == "Manufact") return {withPrompt(text::kV2IdentWritten)};
        return {withPrompt(text::kV2UnknownCommand)};
    }
    if (command == "log") return logSwitch(argument);
    if (command == "events") return {eventList(argument) + prompt()};
    if (command == "simsel") {
        const int sim = toInt(argument);
        // Other numbers, and text that is no number, leave the SIM as it is but get the same
        // prompt.
        if (sim == 1 || sim == 2) m_live.workingSim = sim;
        return {prompt()};
    }
    if (command == "TOH") {
        // A push that cannot be read changes nothing and is just as silent. A reset later clears
        // m_clockPushed but not the offset, so the clock keeps running while the device asks for a
        // new push.
        if (const auto pushed = parseClockPush(argument)) {
            m_clockSet = true;
            m_clockPushed = true;
            m_clockOffset = *pushed - now();
        }
        return {};  // the clock push is not answered
    }
    if (isStatusRoundCommand(command)) return {statusRoundReply(command)};
    if (command == text::kDownloadCommand) return download(argument);
    if (command == "drive") return showDrive();
    return {prompt()};  // format
}

// "log" reports the device's own log switch; "log N" sets it first.
SimDevice::Reply SimDevice::logSwitch(std::string_view argument) {
    // The mask keeps the value to the four hex digits that the buffer and the format expect. The
    // number is read as decimal: "log 255" prints 00FF, "log -1" prints FFFF. The switch does not
    // control the log lines mixed into replies; those depend on m_options.logLines.
    if (!argument.empty()) m_logMask = toInt(argument) & 0xFFFF;
    char value[8];
    std::snprintf(value, sizeof value, "%04X", static_cast<unsigned>(m_logMask));
    return {withPrompt(std::string(text::kV1LogPrefix) + value +
                       std::string(m_logMask != 0 ? text::kV1LogEnabled : text::kV1LogDisabled))};
}

SimDevice::Reply SimDevice::setLine(std::string_view argument, bool remove) {
    const bool first = m_options.generation == Generation::First;
    // "[section] parameter value" / "[section] parameter"
    bool known = false;
    // For "[sim1] apn internet" the bracket closes at 5 and a blank must follow at 6; the section
    // is "sim1", and the text from 7 on splits into "apn" and "internet". The value keeps its own
    // blanks.
    const std::size_t close = argument.find(']');
    if (!argument.empty() && argument.front() == '[' && close != std::string_view::npos &&
        close + 1 < argument.size() && argument[close + 1] == ' ') {
        const std::string_view section = argument.substr(1, close - 1);
        std::string_view value;
        std::string_view parameter = firstWord(argument.substr(close + 2), &value);
        if (remove)
            while (!parameter.empty() && parameter.back() == ' ') parameter.remove_suffix(1);
        if (m_options.faults.dropsParameter(section, parameter)) {
            // Answered as taken, but the device keeps what it had.
            known = m_working.knows(section, parameter);
        } else if (remove) {
            known = m_working.remove(section, parameter);
        } else {
            known = m_working.set(section, parameter, value);
        }
    }
    // The first generation gives this answer for a malformed line as well as for an unknown
    // parameter. The second answers with the prompt in all cases, so only reading the
    // configuration back shows whether a change was taken.
    if (first && !known) return {withPrompt(text::kV1NotFound)};
    return {prompt()};
}

// The first generation's answer carries no prompt, but the device stays in configuration mode.
SimDevice::Reply SimDevice::applyConfig() {
    m_stored = m_working;
    persist();
    if (m_options.generation == Generation::First) return {plain(text::kV1ConfigWritten)};
    return {withPrompt(text::kV2ConfigWritten)};
}

// The first generation stores the defaults at once; the second changes only the working copy.
SimDevice::Reply SimDevice::setDefaults() {
    m_working = m_defaults;
    if (m_options.generation == Generation::Second) return {prompt()};  // applyconfig stores it
    m_stored = m_working;
    persist();
    return {plain(text::kV1ConfigWritten)};
}

// Used for a reset and for pulling the device out. Only a reset installs firmware; after an unplug
// a finished download still waits for the next one. Password, events and live state are kept in
// both cases.
SimDevice::Reply SimDevice::restartNow(SimAction action) {
    if (action == SimAction::Reset) {
        // Must come before the drive is hidden, because the firmware file may lie on it, and
        // before the working configuration is reloaded, because new firmware may replace the
        // stored one.
        installFirmware();
        m_tickCount = 0;        // a restarted device announces its whole state again
        m_clockPushed = false;  // and asks for the clock until it is pushed again
    }
    m_drive.hide();
    m_download = SimDownload();
    m_inConfigMode = false;
    m_working = m_stored;
    m_lineBuffer.clear();
    m_discardingLine = false;
    return {std::string(), action};
}

// "download NAME SIZE CHECKSUM 0": the blocks follow.
SimDevice::Reply SimDevice::download(std::string_view argument) {
    if (!m_download.start(argument)) return downloadError();
    // A new download that starts discards an earlier finished one that was not yet installed; a
    // refused start leaves it in place.
    m_pendingFirmware.clear();
    if (m_options.generation == Generation::First)
        return {std::string(text::kLineEnd) + withPrompt(m_download.startText())};
    return {plain(m_download.startText())};
}

SimDevice::Reply SimDevice::downloadBlock(std::string_view argument) {
    if (!m_download.running()) return downloadError();
    const bool closing = argument == "0 0 0";
    // The closing line is not counted. The counter runs on across downloads, so with rejectBlockAt
    // at 3 the third block is refused, and a repeated download starts at 4 and is not refused
    // again.
    const bool reject = !closing && ++m_blockLines == m_options.faults.rejectBlockAt;
    switch (m_download.block(argument, reject, m_options.faults.failDownload)) {
        case SimDownload::Step::Taken: {
            const std::string taken =
                std::string(text::kBlockTaken) + std::to_string(m_download.received());
            if (m_options.generation == Generation::First) return {withPrompt(taken)};
            return {plain(taken)};
        }
        case SimDownload::Step::Finished:
            // The file is only set aside here; the device keeps its present firmware until
            // installFirmware() runs at a reset.
            m_pendingFirmware = m_download.takeFile();
            if (m_options.generation == Generation::First)
                return {std::string(text::kLineEnd) + withPrompt(text::kDownloadSuccess)};
            return {plain(text::kDownloadSuccess)};
        case SimDownload::Step::Failed:
            break;
    }
    return downloadError();
}

// The download is over; the device is back at its console in configuration mode.
SimDevice::Reply SimDevice::downloadError() {
    m_download = SimDownload();
    if (m_options.generation == Generation::First)
        return {std::string(text::kLineEnd) + withPrompt(text::kV1DownloadError)};
    return {plain(text::kV2DownloadFailed)};
}

// A shown drive stays until the next restart, and a reset looks for a firmware file on it first.
SimDevice::Reply SimDevice::showDrive() {
    if (!m_drive.show(deviceIdText(m_options.identity).substr(0, 9),
                      !m_options.faults.driveUnmounted))
        return {plain(text::kV2DriveNotReady)};
    return {prompt()};
}

// At a reset the device installs a downloaded file, or the file on its drive; firmware of the
// other generation makes it a device of that generation with that generation's defaults.
void SimDevice::installFirmware() {
    // The waiting file is taken out whatever happens next, so a file that is unreadable or ignored
    // because of keepFirmware is not tried again at a later reset. A file found on the drive wins
    // over a downloaded one.
    std::string file = std::move(m_pendingFirmware);
    m_pendingFirmware.clear();
    if (m_drive.shown()) {
        if (std::optional<std::string> copied = m_drive.takeFirmwareFile())
            file = std::move(*copied);
    }
    if (file.empty() || m_options.faults.keepFirmware) return;
    const std::optional<SimFirmwareImage> image = readFirmwareImage(file);
    if (!image) return;
    // Without defaults for the other generation the device stays what it is and only takes over
    // the firmware text below.
    if (image->generation != m_options.generation && !m_otherDefaults.entries().empty()) {
        SimIdentity identity = defaultIdentity(image->generation);
        // The serial number fields carry over, so it remains the same device; the rest of the
        // identity becomes the new generation's default.
        identity.serialHex = m_options.identity.serialHex;
        identity.eightDigitSerial = m_options.identity.eightDigitSerial;
        m_options.identity = identity;
        m_options.generation = image->generation;
        // Swapping keeps the defaults of the generation being left, so that later firmware can
        // change the device back. The stored configuration is replaced by the new defaults.
        std::swap(m_defaults, m_otherDefaults);
        m_stored = m_defaults;
        m_working = m_stored;
        m_configNotReady = kConfigNotReadyBanners;
        // The generation must already be switched here, since persist() chooses the form of the
        // text by it.
        persist();
    }
    m_options.identity.firmware = image->firmwareText;
}

// Having no store function counts as success.
bool SimDevice::persist() {
    if (!m_persist) return true;
    return m_persist(m_stored.text(m_options.generation == Generation::Second));
}

std::string SimDevice::prompt() const {
    return std::string(m_options.generation == Generation::First ? text::kV1Prompt
                                                                 : text::kV2Prompt);
}

// The second generation puts its prompt on a line of its own, adding a line end only when the body
// lacks one. The first appends the prompt directly to the body. An empty body gives the bare
// prompt in both.
std::string SimDevice::withPrompt(std::string_view body) const {
    std::string out(body);
    if (m_options.generation == Generation::Second && !out.empty() &&
        !(out.size() >= 2 && out.compare(out.size() - 2, 2, "\r\n") == 0))
        out += text::kLineEnd;
    return out + prompt();
}

std::string SimDevice::plain(std::string_view body) const {
    return std::string(body) + std::string(text::kLineEnd);
}

// Puts one sample log line into a second-generation text when log lines are switched on. The
// counter picks the four samples in turn and starts over with the fifth text.
std::string SimDevice::withLogLines(std::string body) {
    if (!m_options.logLines || m_options.generation != Generation::Second) return body;
    const LogSample& sample = kLogSamples[m_logLineCount++ % kLogSamples.size()];
    const std::string logLine =
        deviceLogLine(sample.level, timeOfDayText(deviceClock()), sample.source, sample.message);
    // At the line start nearest the middle of the reply, so it lands inside longer texts.
    std::size_t insertAt = 0;
    // Takes the first line start at or past the middle, or else the last one before it. In a body
    // of 20 characters with line ends at 4, 12 and 18 the middle is 10: 6 is too early, so the
    // line goes in at 14. With no inner line end it goes in front.
    const std::size_t middle = body.size() / 2;
    for (std::size_t pos = body.find("\r\n"); pos != std::string::npos;
         pos = body.find("\r\n", pos + 2)) {
        // A line end that closes the body starts no further line; using it would put the log line
        // behind the whole reply.
        if (pos + 2 >= body.size()) break;
        insertAt = pos + 2;
        if (insertAt >= middle) break;
    }
    body.insert(insertAt, logLine);
    return body;
}

// A chunk size of 0 means no splitting. Otherwise the last chunk takes the remainder: 10 bytes at
// size 4 give 4, 4 and 2. An empty body comes back as one empty chunk, so callers that want none
// must test first.
std::vector<std::string> SimDevice::toChunks(const std::string& body) const {
    if (m_options.chunkSize == 0 || body.size() <= m_options.chunkSize) return {body};
    std::vector<std::string> chunks;
    for (std::size_t pos = 0; pos < body.size(); pos += m_options.chunkSize)
        chunks.push_back(body.substr(pos, m_options.chunkSize));
    return chunks;
}

}  // namespace ostrel::sim
