#pragma once
// The parameters of a table as the last read left them, for the check of a verified write:
// section, parameter, display name, editor kind and device value of every parameter row.
#include "device/transfer/WriteVerification.h"

#include <string_view>
#include <vector>

namespace ostrel {

class SqlDatabase;

// False when the query failed (rows is then empty).
bool readBackRows(SqlDatabase& database, std::string_view table, std::vector<ReadBackRow>& rows);

}  // namespace ostrel
