#pragma once
// The parameter list of the Expert page without its window: the list's column table, the
// conditions of its filters (group, expansion rows, the three difference boxes), the group
// selector's titles and the query that fills the list. The command line lists the same rows.
#include "store/GridColumn.h"
#include "store/GridQuery.h"
#include "store/SqlDatabase.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ostrel {

struct DateTimeFormats;

// The gui.ini section of the list's saved layout.
inline constexpr std::string_view kExpertLayoutSection = "LISTVIEW_ADVANCE";

// Indexes of the list's column table.
namespace expert_column {
inline constexpr int kId = 0;
inline constexpr int kSection = 1;
inline constexpr int kParameter = 2;
inline constexpr int kName = 3;
inline constexpr int kValue = 4;
inline constexpr int kDevice = 5;
inline constexpr int kDefault = 6;
inline constexpr int kFile = 7;
inline constexpr int kCount = 8;
}  // namespace expert_column

// The built-in column table: ID, Name, Value, Device and Default shown; Group, Parameter and File
// hidden. The ID column is required, so that the list always has a column.
GridColumns expertColumns();

// A group header row has an id that is a multiple of 100 from 1000 on; rows up to 1000 are not
// edited.
bool isGroupHeaderId(std::int64_t id);
bool isEditableRowId(std::int64_t id);

struct ParameterFilter {
    bool expansion = false;  // also the expansion-module rows
    bool differsFromDevice = false;
    bool differsFromDefault = false;
    bool differsFromFile = false;
    std::int64_t groupId = 0;  // the header row of the chosen group; 0: every group
};

// The clause that hides the expansion-module rows of a main version.
std::string_view expansionClause(int mainVersion);

// The list's condition (with "?1" ... for params): enabled rows, the expansion rule, the
// difference boxes and the chosen group, which runs from its header row up to the next header
// row, or to the end of the table for the last group.
std::string listCondition(const ParameterFilter& filter, int mainVersion, std::string_view table,
                          SqlParams& params);

// The query of the whole list: the columns, the difference class as the extra item, the
// condition, no limit.
GridQuery parameterListQuery(const GridColumns& columns, std::string_view table, int mainVersion,
                             const ParameterFilter& filter, const DateTimeFormats& formats,
                             std::string_view collationClause);

struct GroupTitle {
    std::int64_t id = 0;
    std::string title;
};

// The enabled group header rows in id order (without the expansion-module groups unless asked
// for). False when the query failed.
bool readGroupTitles(SqlDatabase& database, std::string_view table, int mainVersion, bool expansion,
                     std::vector<GroupTitle>& groups);

// The header row of the group with that title, 0 when there is none.
std::int64_t findGroupId(SqlDatabase& database, std::string_view table, std::string_view title);

}  // namespace ostrel
