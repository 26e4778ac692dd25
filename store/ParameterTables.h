#pragma once
// Names of the two parameter tables and of their columns, and the difference class of a row.
// Positions 1 to 5, 9 to 12, 14 and 19 of the column order are fixed (the Settings page and the
// edit dialog read them by position); every other column is read by name.
#include <string_view>

namespace ostrel {

inline constexpr std::string_view kParameterTableV1 = "Ostrel";
inline constexpr std::string_view kParameterTableV2 = "Ostrel_v2";

// Main version 1 uses the first-generation table, any other the second-generation one.
std::string_view parameterTableFor(int mainVersion);

namespace column {
inline constexpr std::string_view kId = "id";                 // position 1
inline constexpr std::string_view kSection = "section";       // position 2
inline constexpr std::string_view kParameter = "parameter";   // position 3
inline constexpr std::string_view kName = "name";             // position 4
inline constexpr std::string_view kValue = "value";           // position 5
inline constexpr std::string_view kType = "type";             // position 9
inline constexpr std::string_view kMaxLength = "max_length";  // position 10
inline constexpr std::string_view kMinValue = "min_value";    // position 11
inline constexpr std::string_view kMaxValue = "max_value";    // position 12
inline constexpr std::string_view kHelp = "help";             // position 14
inline constexpr std::string_view kV1Id = "v1_id";            // position 19
inline constexpr std::string_view kDeviceValue = "device_value";
inline constexpr std::string_view kFileValue = "file_value";
inline constexpr std::string_view kDefaultValue = "default_value";
inline constexpr std::string_view kEnable = "enable";
inline constexpr std::string_view kBasic = "basic";
inline constexpr std::string_view kWriteDefault = "write_default";
}  // namespace column

// 1-based positions of the fixed columns.
namespace column_position {
inline constexpr int kId = 1;
inline constexpr int kSection = 2;
inline constexpr int kParameter = 3;
inline constexpr int kName = 4;
inline constexpr int kValue = 5;
inline constexpr int kType = 9;
inline constexpr int kMaxLength = 10;
inline constexpr int kMinValue = 11;
inline constexpr int kMaxValue = 12;
inline constexpr int kHelp = 14;
inline constexpr int kV1Id = 19;
}  // namespace column_position

// Difference class of a row in the parameter list.
namespace difference_class {
inline constexpr int kEqual = 0;
inline constexpr int kDiffersFromDevice = 1;
inline constexpr int kDiffersFromDefault = 2;
inline constexpr int kGroupHeader = 3;
}  // namespace difference_class

// The SQL expression of the difference class (NULL columns never count as a difference).
inline constexpr std::string_view kDifferenceClassExpression =
    "(CASE WHEN value!=device_value THEN 1 WHEN value!=default_value THEN 2 "
    "WHEN (section IS NULL AND parameter IS NULL) THEN 3 ELSE 0 END)";

// Condition of the parameter rows (group header rows have neither section nor parameter).
inline constexpr std::string_view kParameterRowCondition =
    "section IS NOT NULL AND parameter IS NOT NULL";

}  // namespace ostrel
