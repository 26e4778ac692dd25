#pragma once
// The simulated device: a console of either generation that turns the bytes the tool writes
// into the chunks the device would print. Nothing here touches a terminal, so every reply can
// be tested directly; the ostrel-devsim program carries the chunks to a pseudo-terminal.
#include "sim/SimConfig.h"
#include "sim/SimEvents.h"
#include "sim/SimFirmware.h"
#include "sim/SimLiveState.h"
#include "sim/SimTypes.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace ostrel::sim {

enum class SimAction {
    None,
    Reset,   // the device restarts: its port goes away and comes back
    Unplug,  // the device is pulled out
};

struct SimOutput {
    std::vector<std::string> chunks;     // in order; each at most the chunk size
    SimAction action = SimAction::None;  // after the chunks are written
    // Indices of chunks the device holds back for a pause (kPauseMs) before writing them, so
    // that they arrive in a read of their own.
    std::vector<std::size_t> pausedChunks;
    static constexpr int kPauseMs = 100;

    std::string joined() const;
};

class SimDevice {
public:
    using NowFunction = std::function<std::int64_t()>;  // seconds since 1970, UTC
    using PersistFunction =
        std::function<bool(const std::string&)>;  // stores the configuration text

    // The device knows the parameters of its default configuration; it starts with the stored
    // one (the values of the last run), or the defaults when none is given.
    SimDevice(SimOptions options, SimConfig defaults, const SimConfig* stored = nullptr,
              NowFunction now = {}, PersistFunction persist = {});

    // Handles every complete command line in the bytes (lines end "\r\n"; an incomplete line is
    // kept for the next call) and returns what the device prints.
    SimOutput feed(std::string_view bytes);
    // One step of the device's live side (with status lines switched on): the second
    // generation prints a batch of status lines; every third step the device receives a new
    // event (both generations).
    SimOutput tick();
    // One control line (see SimControl.h): false with a message when it is not understood.
    bool control(std::string_view line, SimOutput& output, std::string& error);
    // The default configuration of the other generation, which the device takes on when it
    // installs firmware of that generation.
    void setOtherGenerationDefaults(SimConfig defaults) { m_otherDefaults = std::move(defaults); }
    const SimIdentity& identity() const { return m_options.identity; }
    // Status banners that still show "Config" not ready (after a change of main version).
    static constexpr int kConfigNotReadyBanners = 2;

    Generation generation() const { return m_options.generation; }
    bool inConfigMode() const { return m_inConfigMode; }
    bool clockSet() const { return m_clockSet; }
    std::int64_t deviceClock() const;
    const std::string& password() const { return m_options.password; }
    const SimConfig& workingConfig() const { return m_working; }
    const SimConfig& storedConfig() const { return m_stored; }
    const SimEventLog& events() const { return m_events; }
    const SimLiveState& live() const { return m_live; }
    bool clockPushed() const { return m_clockPushed; }
    int commandCount() const { return m_commandCount; }
    // The configuration text as "getconfig" prints it.
    std::string configText() const;

    // Longest command line kept; longer input is dropped up to the next line end.
    static constexpr std::size_t kMaxLineLength = 4096;
    // Events listed by one first-generation "eread START COUNT" at most, and without a count.
    static constexpr unsigned kMaxEventsPerRead = 64;
    static constexpr unsigned kDefaultEventsPerRead = 10;
    // Steps of the live side between two scheduled events.
    static constexpr int kTicksPerEvent = 3;

private:
    struct Reply {
        std::string text;
        SimAction action = SimAction::None;
    };

    Reply handleLine(const std::string& line);
    Reply handleFirst(std::string_view command, std::string_view argument);
    Reply handleSecond(std::string_view command, std::string_view argument);
    Reply handleCommon(std::string_view command, std::string_view argument, bool& handled);
    Reply login(std::string_view password);
    Reply setLine(std::string_view argument, bool remove);
    Reply logSwitch(std::string_view argument);
    Reply applyConfig();
    Reply setDefaults();
    Reply restartNow(SimAction action);
    Reply download(std::string_view argument);
    Reply downloadBlock(std::string_view argument);
    Reply downloadError();
    Reply showDrive();
    void installFirmware();
    void feedLine(const std::string& line, SimOutput& output, bool& stop);

    std::string withPrompt(std::string_view text) const;
    std::string prompt() const;
    std::string plain(std::string_view text) const;  // a line without prompt
    std::string withLogLines(std::string text);
    std::vector<std::string> toChunks(const std::string& text) const;
    std::string eventList(std::string_view argument) const;
    std::string statusAnswer(bool countBanner);
    std::string statusRoundReply(std::string_view command) const;
    std::string scheduledBatch();
    SimOutput liveStep();
    void addScheduledEvent();
    std::int64_t now() const;
    bool persist();

    SimOptions m_options;
    SimConfig m_defaults;
    SimConfig m_stored;
    SimConfig m_working;
    SimEventLog m_events;
    SimLiveState m_live;
    NowFunction m_now;
    PersistFunction m_persist;

    std::string m_lineBuffer;
    bool m_discardingLine = false;
    bool m_inConfigMode = false;
    bool m_clockSet = false;
    bool m_clockPushed = false;      // the tool has pushed its clock ("TOH") since the start
    std::int64_t m_clockOffset = 0;  // device clock minus the machine's clock
    int m_commandCount = 0;
    int m_logMask = 0;
    int m_tickCount = 0;
    int m_logLineCount = 0;
    SimConfig m_otherDefaults;
    SimDownload m_download;
    std::string m_pendingFirmware;
    int m_blockLines = 0;
    int m_configNotReady = 0;
    SimDrive m_drive{m_options.driveFolder, m_options.diskRoot};
};

}  // namespace ostrel::sim
