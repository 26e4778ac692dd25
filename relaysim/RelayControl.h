#pragma once
// Control lines: fault switches and device changes while the relay runs, from the file given
// with --control (every line appended to it) or straight from a test.
#include "relaysim/RelayWorld.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ostrel::relaysim {

// Carries out one line; false with a message when it is not understood (nothing changes).
// Empty lines and lines beginning with "#" do nothing.
bool applyControlLine(std::string_view line, RelayWorld& world, std::string& error);

std::string controlUsage();

// Follows a file that others append lines to: newLines() gives the complete lines added since
// the last call. A file cut shorter is read again from its start.
class ControlFile {
public:
    explicit ControlFile(std::string path) : m_path(std::move(path)) {}
    // Creates the file when it is missing; false with a message when it cannot.
    bool open(std::string& error);
    std::vector<std::string> newLines();

private:
    std::string m_path;
    std::uint64_t m_offset = 0;
    std::string m_partial;
};

}  // namespace ostrel::relaysim
