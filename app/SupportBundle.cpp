#include "SupportBundle.h"
#include "BundleConfigDiff.h"
#include "BundleSecrets.h"
#include "BundleTexts.h"

#include "app/ToolCore.h"
#include "core/AtomicFile.h"
#include "core/SecretMask.h"
#include "core/SettingsKeys.h"
#include "core/TarGz.h"
#include "core/VersionText.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/utsname.h>
#include <unistd.h>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <sstream>

namespace ostrel {
namespace {

// The settings files' longest accepted size: a larger init.ini is no settings file.
constexpr std::size_t kMaxSettingsBytes = 1024 * 1024;

std::string utcStamp(std::int64_t now, const char* format) {
    const auto t = static_cast<std::time_t>(now);
    std::tm tm{};
    gmtime_r(&t, &tm);
    std::array<char, 64> text{};
    std::strftime(text.data(), text.size(), format, &tm);
    return text.data();
}

enum class SettingsRead { Read, Missing, Link, TooLarge };

// The settings file as it lies in the working directory: a symbolic link is not followed.
SettingsRead readSettingsFile(const std::string& path, std::string& text) {
    text.clear();
    const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return errno == ELOOP ? SettingsRead::Link : SettingsRead::Missing;
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        return SettingsRead::Missing;
    }
    if (static_cast<std::uint64_t>(st.st_size) > kMaxSettingsBytes) {
        close(fd);
        return SettingsRead::TooLarge;
    }
    text.resize(static_cast<std::size_t>(st.st_size));
    std::size_t got = 0;
    while (got < text.size()) {
        const ssize_t n = read(fd, text.data() + got, text.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
    }
    text.resize(got);
    close(fd);
    return SettingsRead::Read;
}

void addCoreSecrets(ToolCore& core, SecretScrubber& secrets) {
    const CredentialItems& items = core.credentials().items();
    const CredentialDefaults& defaults = core.credentials().defaults();
    const CodePage& codePage = core.codePage();
    for (const std::string* s : {&items.programPassword, &items.devicePassword,
                                 &items.customRelayKey, &defaults.password, &defaults.relayKey}) {
        secrets.add(*s);
        secrets.add(codePage.toUtf8(*s));
        secrets.add(codePage.fromUtf8(*s));
    }
    const Settings& settings = core.settings();
    using namespace settings;
    for (const TextSetting* s :
         {&kDefaultPassword, &kNotFoundMarker, &kFileKeyWords, &kFileKeySelector, &kRelayKeyHubx,
          &kRelayKeyPlain, &kDefaultCustomRelayKey})
        secrets.addWithParts(settings.get(*s));
    const Key128& fileKey = core.fileKey();
    secrets.add(std::string_view(reinterpret_cast<const char*>(fileKey.data()), fileKey.size()));
    if (core.database().isOpen()) addSecretParameterValues(core.database(), secrets);
}

std::string versionText(ToolCore& core, const SupportBundleSources& s) {
    std::ostringstream out;
    out << "program: " << kWindowTitle << "\n"
        << "version: " << kVersionText << "\n"
        << "main_version: " << s.mainVersion << "\n"
        << "origin: " << s.origin << "\n"
        << "made: " << utcStamp(s.now, "%Y-%m-%d %H:%M:%S UTC") << "\n"
        << "code_page: " << core.codePage().name() << "\n"
        << "working_directory: " << core.paths().workDir << "\n"
        << "program_folder: " << core.paths().programDir << "\n";
    utsname system{};
    if (uname(&system) == 0)
        out << "system: " << system.sysname << " " << system.release << " " << system.machine
            << "\n";
    return out.str();
}

std::string readmeText(const SupportBundleSources& s, const SupportBundleReport& report) {
    std::string out =
        "OSTREL Tool support bundle\n\n"
        "version.txt      the tool's version and where the pages come from\n"
        "identity.txt     the device's identification\n"
        "status.txt       the last live status record (state codes: -1 none, 0 error, 1 OK,\n"
        "                 2 warning, 3 no network, 4 output off, 5 output on, 100 not yet known)\n"
        "events.txt       the event list\n"
        "config-diff.txt  the parameters whose value differs from the default\n"
        "settings/        the tool's settings (init.ini), secret values masked\n"
        "logs/            the debug logs of the last days\n\n"
        "Passwords, keys, the credentials file and configuration files are not included;\n"
        "secret parameters are given as their length.\n";
    if (!s.notes.empty()) {
        out += "\nNotes:\n";
        for (const std::string& note : s.notes) out += "  " + note + "\n";
    }
    if (!report.skipped.empty()) {
        out += "\nLeft out:\n";
        for (const std::string& line : report.skipped) out += "  " + line + "\n";
    }
    return out;
}

struct Page {
    std::string name;
    std::string contents;
    std::int64_t modifiedTime;
    // The identification, status and event pages hold what the device reported about itself,
    // never a password; scrubbing them would garble a serial number or CCID in which a short
    // password happens to stand. Every other page (settings, logs, values) is scrubbed.
    bool scrubbed = true;
};

std::vector<Page> bundlePages(ToolCore& core, const SupportBundleSources& s,
                              SupportBundleReport& report) {
    const BundleDisplay display = [&core](const std::string& text) {
        return core.session().forDisplay(text);
    };
    std::vector<Page> pages;
    const auto add = [&](std::string name, std::string contents, bool scrubbed = true) {
        pages.push_back({std::move(name), std::move(contents), s.now, scrubbed});
    };
    add("version.txt", versionText(core, s));
    add("identity.txt",
        s.identity ? identityText(*s.identity, s.mainVersion, display)
                   : std::string("no device identification known\n"),
        false);
    add("status.txt",
        s.status ? statusRecordText(*s.status, display)
                 : std::string("no status record: no status round was seen\n"),
        false);
    add("events.txt",
        s.events ? eventListText(*s.events, display)
                 : std::string("no event list: the event log was not read\n"),
        false);
    std::string diff;
    if (!core.database().isOpen() ||
        !configDiffText(core.database(), core.store().currentTable(), diff)) {
        diff = "the parameter table could not be read\n";
        report.skipped.push_back("config-diff.txt: the parameter table could not be read");
    }
    add("config-diff.txt", diff);
    std::string init;
    switch (readSettingsFile(core.paths().initIni, init)) {
        case SettingsRead::Read:
            add("settings/init.ini", maskedSettingsText(init));
            break;
        case SettingsRead::Link:
            report.skipped.push_back("init.ini: a symbolic link, not followed");
            break;
        case SettingsRead::TooLarge:
            report.skipped.push_back("init.ini: larger than a settings file");
            break;
        case SettingsRead::Missing:
            break;
    }
    BundleLogs logs = collectBundleLogs(core.paths().workDir, s.now, s.logLimits);
    for (BundleLogFile& file : logs.files) {
        if (file.cut) report.skipped.push_back(file.name + ": only its last bytes");
        pages.push_back({"logs/" + file.name, std::move(file.contents), file.modifiedTime, true});
    }
    for (std::string& line : logs.skipped) report.skipped.push_back(std::move(line));
    return pages;
}

}  // namespace

std::string supportBundleName(std::int64_t now) {
    return utcStamp(now, "ostrel-bundle-%Y%m%d-%H%M%S.tar.gz");
}

std::string buildSupportBundle(ToolCore& core, const SupportBundleSources& sources,
                               SupportBundleReport& report) {
    report = {};
    SecretScrubber secrets;
    addCoreSecrets(core, secrets);
    for (const std::string& extra : sources.extraSecrets) secrets.add(extra);

    std::vector<Page> pages = bundlePages(core, sources, report);
    const std::string folder = utcStamp(sources.now, "ostrel-bundle-%Y%m%d-%H%M%S/");
    TarArchive archive;
    const auto pack = [&](const std::string& name, const std::string& contents, std::int64_t time,
                          bool scrubbed) {
        if (archive.add({folder + name, scrubbed ? secrets.scrub(contents) : contents, time}))
            report.entries.push_back(folder + name);
        else
            report.skipped.push_back(name + ": its name does not fit a tar header");
    };
    for (const Page& page : pages) pack(page.name, page.contents, page.modifiedTime, page.scrubbed);
    // The README comes last: it names what was left out.
    pack("README.txt", readmeText(sources, report), sources.now, true);
    return gzipStored(archive.finish(), static_cast<std::uint32_t>(sources.now));
}

bool writeSupportBundle(ToolCore& core, const SupportBundleSources& sources,
                        const std::string& path, SupportBundleReport& report, std::string& error) {
    const std::string bytes = buildSupportBundle(core, sources, report);
    if (writeFileAtomically(path, bytes)) return true;
    error = std::string("cannot write ") + path + ": " + std::strerror(errno);
    return false;
}

}  // namespace ostrel
