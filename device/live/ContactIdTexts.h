#pragma once
// The text of a Contact ID code for the event list: the ContactID table's column of the
// user's language ([SYSTEM] Lang), looked up by "cid" with the code as a bound value. A
// language that is not a plain two-letter code, or that the table has no column for, reads the
// English column. Empty when the table does not know the code.
#include <string>

namespace ostrel {

class ResultSet;
class SqlDatabase;

class ContactIdTexts {
public:
    ContactIdTexts(SqlDatabase& database, const std::string& language);
    std::string textOf(const std::string& cid);

private:
    bool select(const std::string& cid, ResultSet& rows);
    SqlDatabase& m_database;
    std::string m_column;
};

}  // namespace ostrel
