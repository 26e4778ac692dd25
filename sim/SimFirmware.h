#pragma once
// The simulated device's side of a firmware upgrade: the download over the console (the
// "download" command, the ":d" block lines with their checksums, the closing ":d 0 0 0"), the
// device drive that "drive 1" shows (a folder, made visible in a fake disk tree the tool reads
// as /dev/disk/by-label and /proc/self/mountinfo), and the firmware identity the device takes
// on when it installs a file at its reset.
#include "sim/SimTypes.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace ostrel::sim {

struct SimFirmwareImage {
    Generation generation = Generation::Second;
    std::string firmwareText;  // "OSTREL v.vv CODE", as the identification prints it
};

// The image a file holds: its first word starts "OSTREL", has the main version digit at
// character 8 and the build code at 13 (14 after a 'b'). nullopt for anything else.
std::optional<SimFirmwareImage> readFirmwareImage(std::string_view bytes);

// A firmware file for trying an upgrade without a real one: its first word names a newer build
// than the simulated device of that generation starts with (1.24 P701, 2.06 PA10), so the tool
// offers it as newer and the device comes back with that firmware; a text line and filler
// bytes follow, enough for a few dozen download blocks.
std::string makeFirmwareImage(Generation generation);

class SimDownload {
public:
    static constexpr std::size_t kMaxBytes = 16u * 1024 * 1024;
    enum class Step { Taken, Finished, Failed };

    // "NAME SIZE CHECKSUM START" (decimal numbers, START 0). False when malformed.
    bool start(std::string_view argument);
    bool running() const { return m_running; }
    // "Download NAME - SIZE bytes (CRC) start at 0".
    std::string startText() const;
    // One ":d" line's argument: "LENGTH HEX CHECKSUM"; "0 0 0" ends the download. reject: the
    // device refuses this block; failAtEnd: the finished download fails its check.
    Step block(std::string_view argument, bool reject, bool failAtEnd);
    std::size_t received() const { return m_data.size(); }
    // The file of a finished download (once).
    std::string takeFile();

private:
    bool m_running = false;
    std::string m_name;
    std::size_t m_size = 0;
    unsigned long m_checksum = 0;
    std::string m_data;
    std::string m_finished;
};

// A first-generation "download" command has no line end: whether the text so far is a whole
// one ("download NAME SIZE CHECKSUM START" with four fields).
bool isWholeDownloadCommand(std::string_view pending);

class SimDrive {
public:
    SimDrive(std::string folder, std::string diskRoot)
        : m_folder(std::move(folder)), m_root(std::move(diskRoot)) {}
    ~SimDrive() { hide(); }
    SimDrive(const SimDrive&) = delete;
    SimDrive& operator=(const SimDrive&) = delete;

    bool available() const { return !m_folder.empty() && !m_root.empty(); }
    bool shown() const { return !m_label.empty(); }
    // Shows the folder as the drive with the label: a by-label link to a fake device node and,
    // when mounted, a mountinfo line mounting it on the folder.
    bool show(const std::string& label, bool mounted = true);
    // The mountinfo line that mounts the drive's node on the folder.
    static std::string mountInfoLine(const std::string& diskRoot, const std::string& folder);
    void hide();
    // The firmware file the tool copied onto the drive, taken off it; nullopt when none.
    std::optional<std::string> takeFirmwareFile();

private:
    std::string m_folder;
    std::string m_root;
    std::string m_label;
};

}  // namespace ostrel::sim
