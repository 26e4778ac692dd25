#pragma once
// The mobile network operator of a SIM: the MCCMNC table of data.db gives the operator's name
// for a network code (the MCC and MNC digits), shown as "name (code)".
#include <string>

namespace ostrel {

class SqlDatabase;

// "%s (%ld)" with the operator's name and the code; a code the table does not hold gives an
// empty name (" (code)"), code 0 an empty text. The code reaches SQLite as a bound value.
std::string lookupOperatorName(SqlDatabase& database, long long code);

// A SIM's operator text together with the code it was made for: the table is asked again only
// when the code changes.
struct SimOperator {
    long long code = 0;
    std::string name;

    // True when the code differed and the name was looked up again.
    bool update(SqlDatabase& database, long long newCode);
    void clear() { *this = {}; }
};

}  // namespace ostrel
