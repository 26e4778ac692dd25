#include "sim/SimFirmware.h"

#include "core/Checksums.h"
#include "sim/DeviceTexts.h"

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

namespace ostrel::sim {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t kMaxFirstWord = 20;
constexpr std::size_t kVersionAt = 7;
constexpr std::size_t kBuildAt = 12;
constexpr std::size_t kVersionLength = 4;
constexpr std::size_t kBuildLength = 4;
constexpr const char* kDriveNode = "dev/ostrel-drive";
constexpr const char* kByLabel = "dev/disk/by-label";
constexpr const char* kMountInfo = "proc/self/mountinfo";
constexpr const char* kMadeFirstWordV1 = "OSTREL_1.24_P701";
constexpr const char* kMadeFirstWordV2 = "OSTREL_2.06_PA10";
constexpr std::size_t kMadeFillerBytes = 16 * 1024;

// The fields are views into text and must not outlive it. Runs of spaces act as one separator, so
// no field is ever empty, which block relies on.
std::vector<std::string_view> fieldsOf(std::string_view text) {
    std::vector<std::string_view> fields;
    std::size_t pos = 0;
    while (pos < text.size()) {
        while (pos < text.size() && text[pos] == ' ') ++pos;
        const std::size_t end = text.find(' ', pos);
        if (pos < text.size()) fields.push_back(text.substr(pos, end - pos));
        if (end == std::string_view::npos) break;
        pos = end;
    }
    return fields;
}

bool readNumber(std::string_view text, unsigned long& out, unsigned long limit) {
    if (text.empty() || text.size() > 10) return false;
    unsigned long value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + static_cast<unsigned long>(c - '0');
    }
    if (value > limit) return false;
    out = value;
    return true;
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

}  // namespace

std::optional<SimFirmwareImage> readFirmwareImage(std::string_view bytes) {
    const std::size_t space = bytes.find(' ');
    if (space == std::string_view::npos) return std::nullopt;
    const std::string_view word = bytes.substr(0, std::min(space, kMaxFirstWord));
    if (word.substr(0, 6) != "OSTREL") return std::nullopt;
    // The build may carry a leading b, which is skipped: OSTREL-1.23-b0456 gives OSTREL 1.23 0456.
    // The separators at positions 6 and 11 are not checked.
    const std::size_t buildAt =
        word.size() > kBuildAt && word[kBuildAt] == 'b' ? kBuildAt + 1 : kBuildAt;
    if (word.size() < buildAt + kBuildLength) return std::nullopt;
    SimFirmwareImage image;
    if (word[kVersionAt] == '1')
        image.generation = Generation::First;
    else if (word[kVersionAt] == '2')
        image.generation = Generation::Second;
    else
        return std::nullopt;
    image.firmwareText = "OSTREL " + std::string(word.substr(kVersionAt, kVersionLength)) + " " +
                         std::string(word.substr(buildAt, kBuildLength));
    return image;
}

std::string makeFirmwareImage(Generation generation) {
    std::string image = generation == Generation::First ? kMadeFirstWordV1 : kMadeFirstWordV2;
    image +=
        " simulated firmware image made by ostrel-devsim --make-firmware; "
        "no real device takes it\r\n";
    image.reserve(image.size() + kMadeFillerBytes);
    // Every byte value, as a real image has them, in a pattern that does not repeat per block.
    for (std::size_t i = 0; i < kMadeFillerBytes; ++i)
        image += static_cast<char>((i * 7 + i / 256) % 256);
    return image;
}

bool SimDownload::start(std::string_view argument) {
    const std::vector<std::string_view> f = fieldsOf(argument);
    unsigned long size = 0, checksum = 0, start = 0;
    // Cleared first, so a refused start also ends a download already under way.
    m_running = false;
    // The limit of 0 for the last field means a download can only begin at the start of the file;
    // kMaxBytes bounds the reserve below.
    if (f.size() != 4 || !readNumber(f[1], size, kMaxBytes) ||
        !readNumber(f[2], checksum, 0xFFFF) || !readNumber(f[3], start, 0) || size == 0)
        return false;
    m_name = std::string(f[0]);
    m_size = size;
    m_checksum = checksum;
    m_data.clear();
    m_data.reserve(size);
    m_running = true;
    return true;
}

std::string SimDownload::startText() const {
    char text[160];
    std::snprintf(text, sizeof text, "Download %s - %lu bytes (%04X) start at 0", m_name.c_str(),
                  static_cast<unsigned long>(m_size), static_cast<unsigned>(m_checksum));
    return text;
}

// A block is length, hex digits and checksum: length 2 with 4F53 carries the bytes OS. A refusal
// leaves m_running false, so one bad block ends the whole download.
SimDownload::Step SimDownload::block(std::string_view argument, bool reject, bool failAtEnd) {
    const std::vector<std::string_view> f = fieldsOf(argument);
    m_running = false;  // until the block is taken
    if (f.size() != 3) return Step::Failed;
    if (f[0] == "0" && f[1] == "0" && f[2] == "0") {
        if (failAtEnd || m_data.size() != m_size || configCrc16(m_data) != m_checksum)
            return Step::Failed;
        m_finished = std::move(m_data);
        m_data.clear();
        return Step::Finished;
    }
    unsigned long length = 0, checksum = 0;
    // Two hex digits per byte are required. A field has at least one character, so a length of 0
    // fails here and only the 0 0 0 form can end the transfer. The total may not pass the
    // announced size.
    if (reject || !readNumber(f[0], length, kMaxBytes) || !readNumber(f[2], checksum, 0xFFFF) ||
        f[1].size() != length * 2 || m_data.size() + length > m_size)
        return Step::Failed;
    std::string bytes(length, '\0');
    for (std::size_t i = 0; i < length; ++i) {
        const int high = hexValue(f[1][2 * i]);
        const int low = hexValue(f[1][2 * i + 1]);
        if (high < 0 || low < 0) return Step::Failed;
        bytes[i] = static_cast<char>(high * 16 + low);
    }
    if (configCrc16(bytes) != checksum) return Step::Failed;
    m_data += bytes;
    m_running = true;
    return Step::Taken;
}

std::string SimDownload::takeFile() {
    std::string file = std::move(m_finished);
    // A moved-from string has unspecified content, so it is emptied to make a second call return
    // nothing.
    m_finished.clear();
    return file;
}

// "download a 12 34" has four fields and is incomplete; adding " 0" makes it whole. Only digits
// are checked here, while start checks the ranges. A line end still attached makes the last field
// fail the digit test.
bool isWholeDownloadCommand(std::string_view pending) {
    if (pending.substr(0, text::kDownloadCommand.size() + 1) != "download ") return false;
    const std::vector<std::string_view> f = fieldsOf(pending);
    if (f.size() != 5) return false;
    for (std::size_t i = 2; i < 5; ++i)
        for (const char c : f[i])
            if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    return true;
}

// show appends this exact text and hide searches for it, so both must build it here from the same
// root and folder.
std::string SimDrive::mountInfoLine(const std::string& root, const std::string& folder) {
    return "901 1 0:901 / " + folder + " rw,relatime - vfat " + root + "/" + kDriveNode + " rw\n";
}

bool SimDrive::show(const std::string& label, bool mounted) {
    if (!available()) return false;
    hide();
    std::error_code ec;
    fs::create_directories(m_folder, ec);
    fs::create_directories(fs::path(m_root) / kByLabel, ec);
    fs::create_directories((fs::path(m_root) / kMountInfo).parent_path(), ec);
    std::ofstream(fs::path(m_root) / kDriveNode).flush();
    const fs::path link = fs::path(m_root) / kByLabel / label;
    // A leftover link is removed first because creation fails on an existing name. The new target
    // is relative to dev/disk/by-label, so ../../ostrel-drive resolves to dev/ostrel-drive inside
    // the root.
    fs::remove(link, ec);
    fs::create_symlink(fs::path("../..") / fs::path(kDriveNode).filename(), link, ec);
    if (ec) return false;
    if (mounted)
        std::ofstream(fs::path(m_root) / kMountInfo, std::ios::app)
            << mountInfoLine(m_root, m_folder);
    m_label = label;
    return true;
}

void SimDrive::hide() {
    if (m_label.empty()) return;
    std::error_code ec;
    fs::remove(fs::path(m_root) / kByLabel / m_label, ec);
    const fs::path info = fs::path(m_root) / kMountInfo;
    std::ifstream in(info);
    std::stringstream kept;
    const std::string mine = mountInfoLine(m_root, m_folder);
    for (std::string line; std::getline(in, line);)
        if (line + "\n" != mine) kept << line << "\n";
    in.close();
    // Opening truncates the file, so the lines of other mounts had to be read into memory first.
    std::ofstream(info, std::ios::trunc) << kept.str();
    m_label.clear();
}

// Reading also deletes the file. An empty file yields an empty string, a missing one no value.
std::optional<std::string> SimDrive::takeFirmwareFile() {
    if (!available()) return std::nullopt;
    const fs::path file = fs::path(m_folder) / text::kFirmwareFileName;
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::stringstream bytes;
    bytes << in.rdbuf();
    in.close();
    std::error_code ec;
    fs::remove(file, ec);
    return bytes.str();
}

}  // namespace ostrel::sim
