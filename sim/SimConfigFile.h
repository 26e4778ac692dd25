#pragma once
// Reading and writing the configuration texts of the simulated device: its default
// configuration (a data file) and the configuration it keeps between runs.
#include "sim/SimConfig.h"

#include <optional>
#include <string>

namespace ostrel::sim {

// Larger files are refused, so a stray file cannot exhaust memory.
inline constexpr std::size_t kMaxConfigFileBytes = 1024 * 1024;

// The file's text; nullopt when it is missing, unreadable or too large.
std::optional<std::string> readConfigFile(const std::string& path);
std::optional<SimConfig> loadConfigFile(const std::string& path);
// Replaces the file atomically; false when it cannot be written.
bool saveConfigFile(const std::string& path, const std::string& text);

}  // namespace ostrel::sim
