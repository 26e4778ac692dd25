#include "DebugLog.h"

#include "core/AtomicFile.h"
#include "core/HexText.h"
#include "platform/OwnedTimer.h"

#include <fcntl.h>
#include <unistd.h>
#include <array>
#include <cerrno>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <mutex>
#include <new>
#include <optional>

namespace ostrel {
namespace {

struct KindInfo {
    const char* namePart;  // folder name, and the single file's name before ".log"
    const IntSetting* key;
    bool hexDumps;  // the kind's bit 2 adds hex dumps to data entries
};

// The order must follow LogKind, since the enum value indexes both this table and Impl::files.
const std::array<KindInfo, kLogKindCount> kKinds{{
    {"ipdebug", &settings::kDebugIp, true},
    {"ipextdebug", &settings::kDebugIpExt, true},
    {"httpdebug", &settings::kDebugHttp, false},
    {"serialdebug", &settings::kDebugSerial, true},
    {"sqldebug", &settings::kDebugSql, false},
    {"memdebug", &settings::kDebugMem, false},
}};

const KindInfo& info(LogKind kind) {
    return kKinds[static_cast<std::size_t>(kind)];
}

// The day as used in file names and to detect a date change, e.g. "20240305" for 5 March 2024.
std::string dayText(const CalendarTime& t) {
    char text[16];
    std::snprintf(text, sizeof text, "%04d%02d%02d", t.year, t.month, t.day);
    return text;
}

std::string dateText(const CalendarTime& t, const std::string& pattern) {
    const std::tm tm = toTm(t);
    char text[256];
    // strftime returns 0 when the result exceeds the buffer, and the date stamp is then empty.
    const std::size_t n = std::strftime(text, sizeof text, pattern.c_str(), &tm);
    return std::string(text, n);
}

// Builds one entry from the Format bits. Format 30 (2 + 4 + 8 + 16) with the default pattern gives
// "2024.03.05 14:07:09.042 - text" and a line end; format 16 gives the text and line end alone.
// Milliseconds without the time bit have no effect.
std::string stampedEntry(int format, const CalendarTime& now, const std::string& datePattern,
                         const std::string& text) {
    std::string entry;
    if (format & log_format::kDate) entry += dateText(now, datePattern) + " ";
    if (format & log_format::kTime) {
        char time[32];
        std::snprintf(time, sizeof time, "%02d:%02d:%02d", now.hour, now.minute, now.second);
        entry += time;
        if (format & log_format::kMilliseconds) {
            std::snprintf(time, sizeof time, ".%03d", now.millisecond);
            entry += time;
        }
    }
    if (format & (log_format::kDate | log_format::kTime)) entry += " - ";
    entry += text;
    if (format & log_format::kLineEnd) entry += "\r\n";
    return entry;
}

// Logged data as text: with showAll false every byte below 32 or above 127 becomes ".".
std::string dataText(const unsigned char* bytes, std::size_t length, bool showAll) {
    // The explicit length keeps zero bytes inside the data.
    std::string out(reinterpret_cast<const char*>(bytes), length);
    if (!showAll)
        for (char& c : out) {
            const auto b = static_cast<unsigned char>(c);
            if (b < 32 || b > 127) c = '.';
        }
    return out;
}

}  // namespace

struct DebugLog::Impl {
    struct File {
        mutable std::mutex mutex;  // one entry at a time reaches the file
        // -1 means closed. The mutex guards this descriptor and the name, as both change when the
        // day rolls over.
        int fd = -1;
        std::string name;
        int bits = 0;
        // Stays set once the message was shown, so that later day changes do not repeat it.
        bool failureShown = false;
    };

    Impl(const Settings& s, std::string dir, Shell& sh, const Clock& c)
        : settings(s), workDir(std::move(dir)), shell(sh), clock(c) {}

    const Settings& settings;
    std::string workDir;
    Shell& shell;
    const Clock& clock;
    int format = settings::kDebugFormat.defaultValue;
    bool separate = true;
    bool showAll = true;
    std::string datePattern = settings::kDateFormatFallback;
    std::string day;  // the date in the names of separate logs
    std::array<File, kLogKindCount> files;
    std::optional<OwnedTimer> dayCheck;  // timer 103, while separate logs are open
    bool opened = false;

    File& file(LogKind kind) { return files[static_cast<std::size_t>(kind)]; }
    const File& file(LogKind kind) const { return files[static_cast<std::size_t>(kind)]; }

    std::string logDir() const { return workDir + "/LOG"; }

    // LOG comes first because create_directory makes one level at a time. Errors are not reported
    // here; a folder that is missing shows up when openAll fails to create the file in it.
    void createFolders() {
        std::error_code ec;
        std::filesystem::create_directory(logDir(), ec);
        for (std::size_t k = 0; k < files.size(); ++k)
            if (files[k].bits & log_bit::kFile)
                std::filesystem::create_directory(logDir() + "/" + kKinds[k].namePart, ec);
    }

    // For the http kind this gives workDir/LOG/httpdebug/20240305.log with separate logs, else
    // workDir/httpdebug.log. Files already open keep their old target until they are closed and
    // reopened.
    void buildNames() {
        for (std::size_t k = 0; k < files.size(); ++k) {
            const std::string part = kKinds[k].namePart;
            std::lock_guard<std::mutex> lock(files[k].mutex);
            files[k].name = separate ? logDir() + "/" + part + "/" + day + ".log"
                                     : workDir + "/" + part + ".log";
        }
    }

    void openAll(bool startLine) {
        for (std::size_t k = 0; k < files.size(); ++k) {
            File& f = files[k];
            if (!(f.bits & log_bit::kFile)) continue;
            // Carries the failure out of the locked block. The message box would otherwise hold up
            // other threads logging this kind, and writeEntry locks the same non-recursive mutex.
            std::string failedName;
            {
                std::lock_guard<std::mutex> lock(f.mutex);
                // An open descriptor is kept, so a repeated call does not leak it. O_APPEND adds
                // to the entries of earlier runs.
                if (f.fd < 0)
                    f.fd = ::open(f.name.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
                if (f.fd < 0 && !f.failureShown) {
                    f.failureShown = true;
                    failedName = f.name;
                }
            }
            if (!failedName.empty())
                shell.messageBox(failedName, kLogCreateFailedTitle, MessageButtons::Ok,
                                 MessageIcon::Error);
            else if (startLine)
                writeEntry(static_cast<LogKind>(k), kLogStartLine);
        }
    }

    void closeAll(bool stopLine) {
        for (std::size_t k = 0; k < files.size(); ++k) {
            // Written before the lock is taken, because writeEntry locks the mutex itself. Kinds
            // that are not open skip the line.
            if (stopLine) writeEntry(static_cast<LogKind>(k), kLogStopLine);
            std::lock_guard<std::mutex> lock(files[k].mutex);
            if (files[k].fd >= 0) ::close(files[k].fd);
            files[k].fd = -1;
        }
    }

    void writeRaw(LogKind kind, const std::string& bytes) {
        File& f = file(kind);
        std::lock_guard<std::mutex> lock(f.mutex);
        // Checked again under the lock, since the file may have been closed after the caller's
        // isOpen test.
        if (f.fd >= 0) writeAll(f.fd, bytes);
    }

    void writeEntry(LogKind kind, const std::string& text) {
        // Spares the clock reading and formatting for a closed kind.
        if (!isOpen(kind)) return;
        writeRaw(kind, stampedEntry(format, clock.localNow(), datePattern, text));
    }

    bool isOpen(LogKind kind) const {
        const File& f = file(kind);
        std::lock_guard<std::mutex> lock(f.mutex);
        return f.fd >= 0;
    }
};

DebugLog::DebugLog(const Settings& settings, std::string workDir, Shell& shell, const Clock& clock)
    : m(std::make_unique<Impl>(settings, std::move(workDir), shell, clock)) {}

DebugLog::~DebugLog() {
    // Also stops the timer, whose handler holds a pointer to this object. After an earlier close
    // this does nothing more.
    close(false);
}

// The order matters: createFolders needs the switch bits and buildNames needs the day. For the two
// yes/no keys any value other than 1 means no.
void DebugLog::setUp() {
    m->format = m->settings.get(settings::kDebugFormat);
    m->separate = m->settings.get(settings::kDebugSeparateLog) == 1;
    m->showAll = m->settings.get(settings::kDebugShowAllChars) == 1;
    for (std::size_t k = 0; k < m->files.size(); ++k)
        m->files[k].bits = m->settings.get(*kKinds[k].key);
    m->day = dayText(m->clock.localNow());
    if (m->separate) m->createFolders();
    m->buildNames();
}

void DebugLog::open(bool startLine, Scheduler* scheduler) {
    if (m->separate) {
        // Names follow the day the files are opened on.
        const std::string today = dayText(m->clock.localNow());
        if (today != m->day) {
            m->day = today;
            m->createFolders();
            m->buildNames();
        }
    }
    m->openAll(startLine);
    m->opened = true;
    if (m->separate && scheduler) {
        m->dayCheck.emplace(*scheduler, timer::kLogDayChange, [this] { checkDayChange(); });
        m->dayCheck->start(kLogDayCheckMs);
    }
}

void DebugLog::close(bool stopLine) {
    m->dayCheck.reset();
    m->closeAll(stopLine);
    m->opened = false;
}

bool DebugLog::checksDayChange() const {
    return m->dayCheck && m->dayCheck->isRunning();
}

void DebugLog::checkDayChange() {
    if (!m->separate || !m->opened) return;
    const std::string today = dayText(m->clock.localNow());
    if (today == m->day) return;
    // The files must close before openAll, which leaves open descriptors alone and would keep
    // writing to the old day's files. No start or stop lines mark the change.
    m->closeAll(false);
    m->day = today;
    m->createFolders();
    m->buildNames();
    m->openAll(false);
}

void DebugLog::setDatePattern(const std::string& pattern) {
    m->datePattern = pattern;
}

bool DebugLog::isOpen(LogKind kind) const {
    return m->isOpen(kind);
}

// The configured bits, whether or not the file could be opened; 0 before setUp.
int DebugLog::switchBits(LogKind kind) const {
    return m->file(kind).bits;
}

std::string DebugLog::fileName(LogKind kind) const {
    const auto& f = m->file(kind);
    std::lock_guard<std::mutex> lock(f.mutex);
    return f.name;
}

int DebugLog::format() const {
    return m->format;
}
bool DebugLog::separateLogs() const {
    return m->separate;
}
bool DebugLog::showAllChars() const {
    return m->showAll;
}

void DebugLog::text(LogKind kind, const std::string& text) {
    m->writeEntry(kind, text);
}

void DebugLog::data(LogKind kind, const std::string& header, const void* bytes,
                    std::size_t length) {
    if (!isOpen(kind)) return;
    const auto* b = static_cast<const unsigned char*>(bytes);
    // Null data is logged as empty quotes after the header, whatever length was passed.
    if (!b) length = 0;
    try {
        // Header "RX" with bytes 0x41 0x0D gives RX 'A.' when showAll is false.
        std::string entry = header + " '" + dataText(b, length, m->showAll) + "'";
        // Both the kind's table flag and its switch bit are needed, so the http log has no hex
        // dump even with bit 2 set.
        if (info(kind).hexDumps && (m->file(kind).bits & log_bit::kHexDump))
            entry += " (0x" + bufferToHex(b, length) + ")";
        m->writeEntry(kind, entry);
    } catch (const std::bad_alloc&) {
        // An entry that cannot be formatted is dropped.
    }
}

// Bypasses stampedEntry, so the Format bits do not apply: value(7, "x") writes "7 - x" and a line
// end, without date or time.
void DebugLog::value(int number, const std::string& text) {
    if (!isOpen(LogKind::Mem)) return;
    m->writeRaw(LogKind::Mem, std::to_string(number) + " - " + text + "\r\n");
}

}  // namespace ostrel
