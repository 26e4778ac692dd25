#pragma once
// The six kinds of debug log, switched per kind by [DEBUG] keys. Entries of several threads are
// serialised per file, so each reaches its file whole.
#include "core/Settings.h"
#include "core/Shell.h"
#include "platform/Clock.h"
#include "platform/Scheduler.h"

#include <cstddef>
#include <memory>
#include <string>

namespace ostrel {

enum class LogKind { Ip = 0, IpExt, Http, Serial, Sql, Mem };
inline constexpr int kLogKindCount = 6;

// Switch bits of the [DEBUG] kind keys.
namespace log_bit {
inline constexpr int kFile = 1;
inline constexpr int kHexDump = 2;
inline constexpr int kNetworkStartupMessage = 32;  // Ip only
}  // namespace log_bit

// Bits of [DEBUG] Format: what stamps each entry and whether it ends the line.
namespace log_format {
inline constexpr int kDate = 2;
inline constexpr int kTime = 4;
inline constexpr int kMilliseconds = 8;  // with kTime
inline constexpr int kLineEnd = 16;
}  // namespace log_format

inline constexpr const char* kLogStartLine = "*** START PROGRAM ***";
inline constexpr const char* kLogStopLine = "*** STOP PROGRAM ***";
inline constexpr const char* kLogCreateFailedTitle = "Can not create the file";
inline constexpr int kLogDayCheckMs = 100;

class DebugLog {
public:
    DebugLog(const Settings& settings, std::string workDir, Shell& shell, const Clock& clock);
    ~DebugLog();
    DebugLog(const DebugLog&) = delete;
    DebugLog& operator=(const DebugLog&) = delete;

    // Reads the [DEBUG] keys, creates the folders and builds the file names.
    void setUp();
    // Opens every enabled kind (with "*** START PROGRAM ***" when startLine); with separate
    // logs also starts the day check on timer 103 of the scheduler, when one is given. The
    // scheduler must outlive the log, or close() must come first (it stops the timer). A file
    // that cannot be created is shown once through the shell; that kind stays closed.
    void open(bool startLine, Scheduler* scheduler);
    // Writes "*** STOP PROGRAM ***" when asked and closes every open file.
    void close(bool stopLine);
    // The day check of timer 103: rolls every open file over to the new date.
    void checkDayChange();
    // The day check runs (timer 103).
    bool checksDayChange() const;

    // The strftime pattern of the date stamp (Format bit 2): the Date pattern of gui.ini.
    // "%Y.%m.%d" until set.
    void setDatePattern(const std::string& pattern);

    bool isOpen(LogKind kind) const;
    int switchBits(LogKind kind) const;
    // The file name the kind writes to (empty before setUp).
    std::string fileName(LogKind kind) const;
    // The [DEBUG] values read by setUp.
    int format() const;
    bool separateLogs() const;
    bool showAllChars() const;

    void text(LogKind kind, const std::string& text);
    // "%s '%s'" of header and data, with " (0x%s)" when the kind's hex-dump bit is set.
    void data(LogKind kind, const std::string& header, const void* bytes, std::size_t length);
    // "%d - %s\r\n" to the mem log.
    void value(int number, const std::string& text);

private:
    struct Impl;
    std::unique_ptr<Impl> m;
};

}  // namespace ostrel
