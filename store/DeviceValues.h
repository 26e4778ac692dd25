#pragma once
// Where a configuration transfer keeps the device's values: what a read takes from the device
// and what a write sends to it. The program's parameter store is one; a fleet session keeps a
// light set of its own, so that many reads at once do not share one set of device values.
#include "store/ResultSet.h"

#include <cstdint>
#include <optional>
#include <string_view>

namespace ostrel {

enum class ConfigSource { Device, File };

class DeviceValues {
public:
    virtual ~DeviceValues() = default;

    // The device's configuration text (8-bit) as the device values (and by the job, the
    // edited values). False when it could not be taken whole.
    virtual bool applyConfigurationText(std::string_view text, ConfigSource source,
                                        int jobCode) = 0;
    // rowid, section, parameter, default_value and value of every row a read asks for.
    virtual bool selectParametersToRead(ResultSet& rows) = 0;
    // The device's answer for one row of selectParametersToRead (nullopt: no value named).
    virtual bool applyDeviceAnswer(std::int64_t rowid, std::optional<std::string_view> value,
                                   int jobCode) = 0;
    // section, parameter, default_value, value, write_default of the rows a write sends.
    virtual bool selectParametersToWrite(ResultSet& rows) = 0;
    // After a successful write: each written value becomes the device's value.
    virtual bool markWritten() = 0;
    // One acknowledged row of a write that did not finish.
    virtual bool markParameterWritten(std::string_view section, std::string_view parameter) = 0;
};

}  // namespace ostrel
