#pragma once
// The control file of ostrel-devsim: a file the simulator follows, taking every complete line
// appended to it as a control line (SimControl.h). Lines present when it starts are taken
// too, so a file can set the device's starting state. A file cut shorter is read again from
// its start.
#include <cstddef>
#include <string>
#include <vector>

namespace ostrel::sim {

class SimControlFile {
public:
    // A longer line is dropped up to its end.
    static constexpr std::size_t kMaxLineLength = 4096;

    explicit SimControlFile(std::string path) : m_path(std::move(path)) {}

    // Creates the file when it is missing. False with a message when it cannot be read.
    bool open(std::string& error);
    // The complete lines added since the last call, without their line ends.
    std::vector<std::string> newLines();

    const std::string& path() const { return m_path; }

private:
    void take(const char* data, std::size_t size, std::vector<std::string>& lines);

    std::string m_path;
    std::size_t m_offset = 0;
    std::string m_partial;
    bool m_discarding = false;
};

}  // namespace ostrel::sim
