#pragma once
// A value column of the current parameter table as a set: the device's values after a read
// (device_value), to compare a version with the device just read.
#include "files/history/ParameterSet.h"

#include <string_view>

namespace ostrel {

class SqlDatabase;

// The rows of the table whose column is not NULL, with main version and device ID as given.
// False when the query fails or no row has a value (the device was not read).
bool storedValuesOf(SqlDatabase& database, std::string_view table, std::string_view column,
                    int mainVersion, std::string_view deviceId, ParameterSet& set);

}  // namespace ostrel
