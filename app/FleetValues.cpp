#include "FleetValues.h"

#include "core/CodePage.h"
#include "files/ConfigFileText.h"
#include "store/IniText.h"
#include "store/ParameterStore.h"

#include <algorithm>

namespace ostrel {

void FleetValues::useMainVersion(int mainVersion) {
    m_version = mainVersion == 1 ? 1 : 2;
    m_values.clear();
    m_values.shrink_to_fit();
    m_answered = 0;
    m_complete = false;
}

// A pair missing from the text, or empty in it, takes the row's default, as the store does.
bool FleetValues::applyConfigurationText(std::string_view text, ConfigSource, int) {
    IniTextIndex index(text);
    const std::vector<FleetCatalogue::Row>& all = rows();
    m_values.assign(all.size(), std::string());
    for (std::size_t i = 0; i < all.size(); ++i) {
        const std::string_view found =
            index.valueOf(all[i].section8, all[i].parameter8, ParameterStore::kMaxValueLength);
        m_values[i] = found.empty() ? all[i].defaultValue8 : std::string(found);
    }
    m_complete = true;
    return true;
}

bool FleetValues::selectParametersToRead(ResultSet& rows) {
    const std::vector<FleetCatalogue::Row>& all = this->rows();
    m_values.assign(all.size(), std::string());
    m_answered = 0;
    m_complete = false;
    if (!rows.prepareForQuery() || !rows.beginRows(5)) return false;
    for (const char* name : {"rowid", "section", "parameter", "default_value", "value"})
        if (!rows.appendText(name) || !rows.appendText("")) return false;
    for (const FleetCatalogue::Row& row : all) {
        const std::string rowid = std::to_string(row.rowid);
        const std::string_view cells[] = {rowid, row.section, row.parameter, row.defaultValue,
                                          row.defaultValue};
        if (!rows.appendRow(cells)) return false;
    }
    if (all.empty()) m_complete = true;
    return true;
}

bool FleetValues::applyDeviceAnswer(std::int64_t rowid, std::optional<std::string_view> value,
                                    int) {
    const std::vector<FleetCatalogue::Row>& all = rows();
    const auto at = std::lower_bound(
        all.begin(), all.end(), rowid,
        [](const FleetCatalogue::Row& row, std::int64_t id) { return row.rowid < id; });
    if (at == all.end() || at->rowid != rowid || m_values.size() != all.size()) return false;
    const auto i = static_cast<std::size_t>(at - all.begin());
    m_values[i] = value ? m_codePage.fromUtf8(*value) : at->defaultValue8;
    if (++m_answered >= all.size()) m_complete = true;
    return true;
}

bool FleetValues::selectParametersToWrite(ResultSet& rows) {
    rows.release();
    return false;
}

std::string FleetValues::configurationText(const std::string& filePassword8,
                                           const DeviceIdentity& identity,
                                           const std::string& devicePasswordUtf8) const {
    const std::vector<FleetCatalogue::Row>& all = rows();
    if (!m_complete || m_values.size() != all.size() || all.empty()) return {};
    std::string text;
    const std::string* lastSection = nullptr;
    for (std::size_t i = 0; i < all.size(); ++i) {
        if (!lastSection || *lastSection != all[i].section8) {
            text += "[" + all[i].section8 + "]\r\n";
            lastSection = &all[i].section8;
        }
        text += all[i].parameter8 + "=" + m_values[i] + "\r\n";
    }
    addLoginAndDeviceKeys(text, filePassword8, identity, devicePasswordUtf8, m_version, m_codePage);
    return text;
}

std::size_t FleetValues::bytes() const {
    std::size_t bytes = sizeof *this + m_values.capacity() * sizeof(std::string);
    for (const std::string& value : m_values) bytes += heapBytesOf(value);
    return bytes;
}

}  // namespace ostrel
