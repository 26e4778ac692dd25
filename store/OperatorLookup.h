#pragma once
// The mobile network operator of a SIM: the MCCMNC table of data.db gives the operator's name
// for a network code (the MCC and MNC digits), shown as "name (code)".
#include <string>

namespace ostrel {

class SqlDatabase;

// "%s (%ld)" with the operator's name and the code; a code the table does not hold gives an
// empty name (" (code)"), code 0 an empty text. The code reaches SQLite as a bound value.
std::string lookupOperatorName(SqlDatabase& database, long long code);

}  // namespace ostrel
