/*
 * Reads a configuration file whole, up to a size limit, and hands its text to the parser; saving
 * goes through the atomic writer.
 */
#include "sim/SimConfigFile.h"

#include "core/AtomicFile.h"

#include <fstream>
#include <iterator>

namespace ostrel::sim {

std::optional<std::string> readConfigFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::string text;
    char buffer[8192];
    // The last, shorter read sets the stream's fail state but still counts its bytes, so testing
    // gcount() keeps the tail from being lost.
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
        text.append(buffer, static_cast<std::size_t>(in.gcount()));
        if (text.size() > kMaxConfigFileBytes) return std::nullopt;
    }
    return text;
}

std::optional<SimConfig> loadConfigFile(const std::string& path) {
    const std::optional<std::string> text = readConfigFile(path);
    if (!text) return std::nullopt;
    return SimConfig::parse(*text);
}

bool saveConfigFile(const std::string& path, const std::string& text) {
    return writeFileAtomically(path, text);
}

}  // namespace ostrel::sim
