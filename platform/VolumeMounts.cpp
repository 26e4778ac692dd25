#include "VolumeMounts.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace ostrel {
namespace {

namespace fs = std::filesystem;

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool isOctal(char c) {
    return c >= '0' && c <= '7';
}

// The device a path leads to, with every link resolved; the path itself when it cannot be.
std::string resolvedDevice(const fs::path& path) {
    std::error_code ec;
    const fs::path resolved = fs::canonical(path, ec);
    return ec ? path.string() : resolved.string();
}

std::string deviceOfLabel(const std::string& label, const std::string& byLabelDir) {
    std::error_code ec;
    fs::directory_iterator it(byLabelDir, ec), end;
    for (; !ec && it != end; it.increment(ec)) {
        if (decodeLabelName(it->path().filename().string()) == label)
            return resolvedDevice(it->path());
    }
    return {};
}

}  // namespace

std::string decodeLabelName(const std::string& entryName) {
    std::string out;
    for (std::size_t i = 0; i < entryName.size(); ++i) {
        if (entryName[i] == '\\' && i + 3 < entryName.size() && entryName[i + 1] == 'x') {
            const int high = hexValue(entryName[i + 2]);
            const int low = hexValue(entryName[i + 3]);
            if (high >= 0 && low >= 0) {
                out += static_cast<char>(high * 16 + low);
                i += 3;
                continue;
            }
        }
        out += entryName[i];
    }
    return out;
}

std::string decodeMountField(const std::string& field) {
    std::string out;
    for (std::size_t i = 0; i < field.size(); ++i) {
        if (field[i] == '\\' && i + 3 < field.size() && isOctal(field[i + 1]) &&
            isOctal(field[i + 2]) && isOctal(field[i + 3])) {
            out += static_cast<char>((field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 +
                                     (field[i + 3] - '0'));
            i += 3;
            continue;
        }
        out += field[i];
    }
    return out;
}

std::string mountPointOfLabel(const std::string& label, const VolumeRoots& roots) {
    if (label.empty()) return {};
    const std::string device = deviceOfLabel(label, roots.byLabelDir);
    if (device.empty()) return {};
    std::ifstream mounts(roots.mountsFile);
    std::string line;
    while (std::getline(mounts, line)) {
        std::istringstream fields(line);
        std::string source, target;
        if (!(fields >> source >> target)) continue;
        const std::string sourcePath = decodeMountField(source);
        if (sourcePath.empty() || sourcePath.front() != '/') continue;
        if (sourcePath == device || resolvedDevice(sourcePath) == device)
            return decodeMountField(target);
    }
    return {};
}

}  // namespace ostrel
