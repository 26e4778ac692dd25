#pragma once
// The rows of the Settings page: the page row set (every `basic` row of the current table with
// its effective value), read once per fill, and the stores the page makes into them, each one
// bound update of the row's edited value.
#include "store/ParameterStore.h"
#include "store/SettingsRules.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ostrel {

class SqlDatabase;

// The row a control edits: by `id` (main version 1, and the rows only the second generation
// has) or by `v1_id` (the other second-generation rows).
struct ParameterKey {
    KeyColumn column = KeyColumn::Id;
    std::int64_t number = 0;
    bool operator==(const ParameterKey&) const = default;
};

struct PageRow {
    ParameterKey key;
    std::int64_t id = 0;
    std::string value;  // effective: value, or default_value when value is NULL
    std::string defaultValue;
    std::string name;
    int kind = 0;
    int maxLength = 0;
    long long minValue = 0;
    long long maxValue = 0;
};

class SettingsRowSet {
public:
    // The second-generation rows the page addresses by their own id: the UDP and AES boxes, the
    // secondary DNS server, the two follow event rows and the Telco box.
    static bool isOwnRowV2(std::int64_t id);

    // Reads the rows of the table; false when the query failed (the set is left as it was).
    bool load(SqlDatabase& database, std::string_view table, int mainVersion);
    // The row of a key; nullptr when the set has none.
    const PageRow* find(ParameterKey key) const;
    const std::vector<PageRow>& rows() const { return m_rows; }
    int mainVersion() const { return m_mainVersion; }

private:
    std::vector<PageRow> m_rows;
    int m_mainVersion = 2;
};

// One store of the page.
struct PageStore {
    ParameterKey key;
    settings::StoreValue value;
    bool operator==(const PageStore&) const = default;
};

// Each store one update of the current table with the value bound: a text through the store's
// `set parameter value`, NULL, or the row's default. A text store with an empty value is not
// made. False when a statement failed (the others still run).
bool writePageStores(ParameterStore& store, SqlDatabase& database,
                     const std::vector<PageStore>& stores);

}  // namespace ostrel
