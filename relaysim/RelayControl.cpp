#include "relaysim/RelayControl.h"

#include <charconv>
#include <fstream>
#include <sstream>

namespace ostrel::relaysim {
namespace {

std::vector<std::string> words(std::string_view line) {
    std::vector<std::string> out;
    std::istringstream in{std::string(line)};
    std::string word;
    while (in >> word) out.push_back(word);
    return out;
}

bool setDeviceOffline(RelayWorld& world, const std::string& code, bool offline,
                      std::string& error) {
    RelayDevice* device = world.deviceForCode(code);
    if (device == nullptr) {
        error = "no device " + code;
        return false;
    }
    device->setOffline(offline);
    return true;
}

}  // namespace

bool applyControlLine(std::string_view line, RelayWorld& world, std::string& error) {
    const std::vector<std::string> w = words(line);
    if (w.empty() || w[0][0] == '#') return true;
    RelayFaults& faults = world.faults();
    if (w[0] == "fault" && w.size() == 2) return applyFault(w[1], faults, error);
    if (w[0] == "clear" && w.size() == 1) {
        const int pause = faults.splitPauseMs;
        faults = RelayFaults{};
        faults.splitPauseMs = pause;
        return true;
    }
    if (w[0] == "split-at" && w.size() == 2) {
        int n = -1;
        const auto [end, ec] = std::from_chars(w[1].data(), w[1].data() + w[1].size(), n);
        if (ec == std::errc() && end == w[1].data() + w[1].size() && n >= 0) {
            faults.splitAt = n;
            return true;
        }
    }
    if (w[0] == "coalesce" && w.size() == 2 && (w[1] == "on" || w[1] == "off")) {
        faults.coalesce = w[1] == "on";
        return true;
    }
    if ((w[0] == "offline" || w[0] == "online") && w.size() == 2)
        return setDeviceOffline(world, w[1], w[0] == "offline", error);
    error = "not understood: '" + std::string(line) + "'";
    return false;
}

std::string controlUsage() {
    return "  fault NAME[:N]     switch a fault on (as --fault)\n"
           "  clear              every fault off (split, coalesce included)\n"
           "  split-at N         as --split-at (0: no split)\n"
           "  coalesce on|off    as --coalesce\n"
           "  offline CODE       the device leaves the relay (its state loses bit 1)\n"
           "  online CODE        the device is back\n";
}

bool ControlFile::open(std::string& error) {
    std::ofstream create(m_path, std::ios::app);
    if (!create) {
        error = "cannot open the control file " + m_path;
        return false;
    }
    return true;
}

std::vector<std::string> ControlFile::newLines() {
    std::vector<std::string> lines;
    std::ifstream in(m_path, std::ios::binary | std::ios::ate);
    if (!in) return lines;
    const auto size = static_cast<std::uint64_t>(in.tellg());
    if (size < m_offset) {
        m_offset = 0;
        m_partial.clear();
    }
    if (size == m_offset) return lines;
    in.seekg(static_cast<std::streamoff>(m_offset));
    std::string added(size - m_offset, '\0');
    in.read(added.data(), static_cast<std::streamsize>(added.size()));
    added.resize(static_cast<std::size_t>(in.gcount()));
    m_offset += added.size();
    m_partial += added;
    std::size_t start = 0;
    for (std::size_t eol = m_partial.find('\n'); eol != std::string::npos;
         eol = m_partial.find('\n', start)) {
        std::string line = m_partial.substr(start, eol - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(std::move(line));
        start = eol + 1;
    }
    m_partial.erase(0, start);
    return lines;
}

}  // namespace ostrel::relaysim
