#pragma once
// The write set: the rows of the parameter store a write sends to the device (those whose
// edited value differs from what the device holds, and those always written), and how each is
// sent. The USB write sends a row as a "set" or "rem" line, the cloud write as a "+" or "-"
// request; both choose the same way.
#include <string>
#include <vector>

namespace ostrel {

class DeviceValues;

// One row of the write set (UTF-8 texts; a NULL value is empty).
struct WriteRow {
    std::string section;
    std::string parameter;
    std::string defaultValue;
    std::string value;
    bool writeDefault = false;
};

// A row that is not always written and whose value is empty or its default is removed from
// the device (the device takes its own default); every other row is set.
inline bool removesParameter(const WriteRow& row) {
    return !row.writeDefault && (row.value.empty() || row.value == row.defaultValue);
}
// The value a set row sends: its value, or its default when an always-written row has none.
inline const std::string& valueToWrite(const WriteRow& row) {
    return row.value.empty() ? row.defaultValue : row.value;
}

// `select parameters to write` of the store as rows, in the store's order; false when the
// query failed (rows is then empty).
bool selectWriteRows(DeviceValues& store, std::vector<WriteRow>& rows);

}  // namespace ostrel
