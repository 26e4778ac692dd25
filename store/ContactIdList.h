#pragma once
// The four-character Contact ID codes with their text in one language, for the event code
// picker: the ContactID table of data.db, read once at start-up.
#include <string>
#include <vector>

namespace ostrel {

class SqlDatabase;

struct ContactIdEntry {
    std::string code;
    std::string text;
};

// [SYSTEM] Lang names a column of the table; a language the table has no column for (or that
// is not a plain two-letter code) gets the English texts. False when neither could be read.
bool loadContactIdList(SqlDatabase& database, const std::string& language,
                       std::vector<ContactIdEntry>& entries);

}  // namespace ostrel
