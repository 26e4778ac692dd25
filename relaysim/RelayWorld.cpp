#include "relaysim/RelayWorld.h"

#include <cctype>

namespace ostrel::relaysim {
namespace {

std::string upper(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

}  // namespace

bool parseFirmwareOffer(std::string_view text, FirmwareOffer& offer, std::string& error) {
    const std::size_t semicolon = text.find(';');
    if (semicolon != 4 || semicolon + 1 == text.size()) {
        error = "firmware offer '" + std::string(text) + "' is not VVVV;FILE";
        return false;
    }
    offer.version = std::string(text.substr(0, 4));
    offer.file = std::string(text.substr(5));
    return true;
}

bool RelayWorld::addDevice(RelayDeviceSpec spec, std::string& error) {
    if (spec.password.empty()) spec.password = m_setup.defaultPassword;
    std::string id = upper(m_setup.macPrefix) + spec.code.substr(0, 6);
    if (m_devices.count(id) != 0) {
        error = "device " + spec.code + " is given twice";
        return false;
    }
    const int generation = spec.generation;
    RelayDevice device(std::move(spec));
    device.setConfig(defaultConfig(generation));
    m_devices.emplace(std::move(id), std::move(device));
    return true;
}

const RelayConfig& RelayWorld::defaultConfig(int generation) {
    std::optional<RelayConfig>& config = generation == 1 ? m_defaultGen1 : m_defaultGen2;
    if (!config) {
        config.emplace(generation == 1 ? m_setup.configTextGen1 : m_setup.configTextGen2);
        config->padTo(m_setup.configSize);
    }
    return *config;
}

std::vector<const RelayDevice*> RelayWorld::devices() const {
    std::vector<const RelayDevice*> all;
    all.reserve(m_devices.size());
    for (const auto& [id, device] : m_devices) all.push_back(&device);
    return all;
}

RelayDevice* RelayWorld::deviceForSessionId(std::string_view sessionId) {
    const auto it = m_devices.find(upper(sessionId));
    return it == m_devices.end() ? nullptr : &it->second;
}

RelayDevice* RelayWorld::deviceForCode(std::string_view code) {
    const std::string wanted = upper(code);
    const auto it = m_devices.find(upper(m_setup.macPrefix) + wanted.substr(0, 6));
    return it == m_devices.end() || it->second.spec().code != wanted ? nullptr : &it->second;
}

}  // namespace ostrel::relaysim
