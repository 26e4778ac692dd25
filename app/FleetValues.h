#pragma once
// The device values of one fleet session: what a configuration read through the relay takes
// from the device, one value a parameter row of the shared catalogue, kept in the session
// instead of the program's parameter store, so that many reads at once never share one set of
// device values. The configuration file of a backup is made from them. A fleet session only
// reads: the write operations refuse.
//
// Threads: the loop thread.
#include "app/FleetCatalogue.h"
#include "device/link/DeviceIdentity.h"
#include "store/DeviceValues.h"

#include <cstddef>
#include <string>
#include <vector>

namespace ostrel {

class CodePage;

// The bytes a text holds outside the string object itself (none for a short text kept inside).
inline std::size_t heapBytesOf(const std::string& text) {
    const char* inside = reinterpret_cast<const char*>(&text);
    const bool small = text.data() >= inside && text.data() < inside + sizeof(std::string);
    return small ? 0 : text.capacity() + 1;
}

class FleetValues final : public DeviceValues {
public:
    FleetValues(const FleetCatalogue& catalogue, const CodePage& codePage)
        : m_catalogue(catalogue), m_codePage(codePage) {}

    // The rows of this main version; the values are forgotten.
    void useMainVersion(int mainVersion);
    // A read has given every row its value.
    bool complete() const { return m_complete; }

    bool applyConfigurationText(std::string_view text, ConfigSource source, int jobCode) override;
    bool selectParametersToRead(ResultSet& rows) override;
    bool applyDeviceAnswer(std::int64_t rowid, std::optional<std::string_view> value,
                           int jobCode) override;
    bool selectParametersToWrite(ResultSet& rows) override;
    bool markWritten() override { return false; }
    bool markParameterWritten(std::string_view, std::string_view) override { return false; }

    // The plain text of a configuration file of these values (8-bit): the parameter sections
    // in table order, then [LOGIN] Password and the [DEVICE] keys. Empty before a read.
    std::string configurationText(const std::string& filePassword8, const DeviceIdentity& identity,
                                  const std::string& devicePasswordUtf8) const;

    // The bytes the session's values hold.
    std::size_t bytes() const;

private:
    const std::vector<FleetCatalogue::Row>& rows() const { return m_catalogue.rowsOf(m_version); }

    const FleetCatalogue& m_catalogue;
    const CodePage& m_codePage;
    int m_version = 2;
    std::vector<std::string> m_values;  // 8-bit, one a row of rows()
    std::size_t m_answered = 0;         // rows a parameter-by-parameter read has answered
    bool m_complete = false;
};

}  // namespace ostrel
