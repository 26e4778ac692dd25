// The parameter list's filters on the real catalogue: expansion rows per generation, the three
// difference boxes, a group, the last group, and the group selector's titles.
#include "CatalogueStore.h"

#include "store/ParameterList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

namespace ostrel::test {
namespace {

// Runs once per generation. The listed helper takes the full path of the list, from filter to
// query to ids, while count asks the table directly with a condition written by the test, so the
// two results can be compared.
class ParameterListTest : public ::testing::TestWithParam<int> {
protected:
    int version() const { return GetParam(); }

    // The ids the list shows, in order.
    std::vector<long long> listed(const ParameterFilter& filter) {
        const GridQuery query = parameterListQuery(columns, s.table(), version(), filter, s.formats,
                                                   s.db->collationClause());
        ResultSet rows;
        // A fatal ASSERT cannot be used in a function that returns a value; after a failed query
        // the test goes on with the ids of whatever rows there are.
        EXPECT_TRUE(runGridQuery(*s.db, query, rows));
        std::vector<long long> ids;
        // The query says at which result position the id column ended up. Rows and columns are
        // counted from 1.
        const int idColumn = query.resultColumnOf[expert_column::kId];
        for (int r = 1; r <= rows.rowCount(); ++r) ids.push_back(rows.cellNumber(r, idColumn));
        return ids;
    }
    long long count(const std::string& condition) {
        ResultSet rows;
        StatementPieces q;
        q.id = sql_stmt::kSelectWhere;
        q.a = "COUNT(*)";
        const std::string t = s.table();
        q.b = t;
        q.c = condition;
        s.db->selectRows(rows, q);
        return rows.cellNumber(1, 1);
    }

    CatalogueStore s{GetParam()};
    GridColumns columns = expertColumns();
};

TEST_P(ParameterListTest, ExpansionRowsAreHiddenUnlessAskedFor) {
    // These id ranges are written out apart from expansionClause, so a wrong clause is still
    // noticed although the count below uses it.
    const auto hidden = [&](long long id) {
        return version() == 1 ? id >= 3300 && id < 4900 : id >= 4100;
    };
    const std::vector<long long> without = listed({});
    EXPECT_TRUE(std::none_of(without.begin(), without.end(), hidden));
    EXPECT_EQ(static_cast<long long>(without.size()),
              count(std::string("enable IS 1") + std::string(expansionClause(version()))));
    ParameterFilter all;
    all.expansion = true;
    const std::vector<long long> with = listed(all);
    EXPECT_TRUE(std::any_of(with.begin(), with.end(), hidden));
    EXPECT_EQ(static_cast<long long>(with.size()), count("enable IS 1"));
    EXPECT_TRUE(std::is_sorted(with.begin(), with.end()));  // table order

    std::vector<GroupTitle> groups, allGroups;
    ASSERT_TRUE(readGroupTitles(*s.db, s.table(), version(), false, groups));
    ASSERT_TRUE(readGroupTitles(*s.db, s.table(), version(), true, allGroups));
    EXPECT_TRUE(std::none_of(groups.begin(), groups.end(),
                             [&](const GroupTitle& g) { return hidden(g.id); }));
    EXPECT_GT(allGroups.size(), groups.size());
    EXPECT_EQ(groups.front().title, "System");
    // The disabled Factory group is never offered.
    EXPECT_TRUE(std::none_of(allGroups.begin(), allGroups.end(),
                             [](const GroupTitle& g) { return g.title == "Factory"; }));
}

TEST_P(ParameterListTest, DifferenceBoxes) {
    // After start every value is its default and device and file are NULL: nothing differs.
    ParameterFilter device;
    device.differsFromDevice = true;
    EXPECT_TRUE(listed(device).empty());
    // After these four updates 1001 has value x, its default in the device column and NULL in the
    // file column. 1003 has x as value and device value, with its default in the file column. So
    // 1001 differs from device and default, and 1003 from default and file.
    s.exec("UPDATE " + s.table() + " SET device_value=default_value, file_value=default_value");
    s.exec("UPDATE " + s.table() + " SET value='x' WHERE id IN (1001, 1003)");
    s.exec("UPDATE " + s.table() + " SET device_value='x' WHERE id=1003");
    s.exec("UPDATE " + s.table() + " SET file_value=NULL WHERE id=1001");
    EXPECT_EQ(listed(device), (std::vector<long long>{1001}));
    ParameterFilter byDefault;
    byDefault.differsFromDefault = true;
    EXPECT_EQ(listed(byDefault), (std::vector<long long>{1001, 1003}));
    ParameterFilter byFile;
    byFile.differsFromFile = true;
    EXPECT_EQ(listed(byFile), (std::vector<long long>{1003}));  // 1001's file value is NULL
    // Boxes are combined with AND: 1001 fails on its NULL file value and 1003 on its equal device
    // value, so nothing is left until 1001 gets a file value of y.
    ParameterFilter all3 = byDefault;
    all3.differsFromDevice = all3.differsFromFile = true;
    EXPECT_TRUE(listed(all3).empty());
    s.exec("UPDATE " + s.table() + " SET file_value='y' WHERE id=1001");
    EXPECT_EQ(listed(all3), (std::vector<long long>{1001}));
}

TEST_P(ParameterListTest, AGroupListsItsHeaderAndRowsUpToTheNextHeader) {
    ParameterFilter filter;
    filter.groupId = findGroupId(*s.db, s.table(), "Ethernet");
    ASSERT_EQ(filter.groupId, 1100);
    const std::vector<long long> ids = listed(filter);
    ASSERT_FALSE(ids.empty());
    EXPECT_EQ(ids.front(), 1100);
    EXPECT_LT(ids.back(), 1200);
    // The group's range is half open: the header at 1100 belongs to it, the one at 1200 does not.
    // Disabled rows are left out.
    EXPECT_EQ(static_cast<long long>(ids.size()), count("id>=1100 AND id<1200 AND enable IS 1"));
}

TEST_P(ParameterListTest, TheLastGroupListsItsRowsToTheEndOfTheTable) {
    // The last header of the table (enabled for the test where the catalogue disables it).
    ResultSet rows;
    StatementPieces q;
    q.id = sql_stmt::kSelectWhere;
    q.a = "MAX(id)";
    const std::string t = s.table();
    q.b = t;
    q.c = "section IS NULL AND parameter IS NULL";
    ASSERT_TRUE(s.db->selectRows(rows, q));
    const long long last = rows.cellNumber(1, 1);
    // No later header exists to end this group, so the query must work without an upper bound. The
    // header and its rows are enabled and expansion is set, so that neither filter can hide them
    // and the count needs only the lower bound.
    s.exec("UPDATE " + t + " SET enable=1 WHERE id>=" + std::to_string(last));
    ParameterFilter filter;
    filter.expansion = true;
    filter.groupId = last;
    const std::vector<long long> ids = listed(filter);
    ASSERT_GT(ids.size(), 1u);
    EXPECT_EQ(ids.front(), last);
    EXPECT_EQ(static_cast<long long>(ids.size()),
              count("id>=" + std::to_string(last) + " AND enable IS 1"));
}

TEST_P(ParameterListTest, GroupTitlesAreFoundAmongHeaderRowsOnly) {
    EXPECT_EQ(findGroupId(*s.db, s.table(), "System"), 1000);
    // 0 means not found. The last title would match rows if it were pasted into the SQL text, so
    // it must be treated as a plain title.
    EXPECT_EQ(findGroupId(*s.db, s.table(), "Device name"), 0);  // a parameter's name
    EXPECT_EQ(findGroupId(*s.db, s.table(), "' OR 1=1 --"), 0);
}

TEST_P(ParameterListTest, DifferenceClassDrivesTheExtraColumn) {
    // Starting from device equal to default, 1001 gets a value that the device lacks, and 1003
    // gets y in both columns, so it differs from its default only. Row 1002 is left alone and
    // stays equal; 1000 is the header.
    s.exec("UPDATE " + s.table() + " SET device_value=default_value");
    s.exec("UPDATE " + s.table() + " SET value='x' WHERE id=1001");
    s.exec("UPDATE " + s.table() + " SET value='y', device_value='y' WHERE id=1003");
    ParameterFilter filter;
    filter.groupId = 1000;
    const GridQuery query = parameterListQuery(columns, s.table(), version(), filter, s.formats,
                                               s.db->collationClause());
    ResultSet rows;
    ASSERT_TRUE(runGridQuery(*s.db, query, rows));
    // The class comes from the query's extra column, which belongs to no grid column and so has
    // its own position in the result.
    std::map<long long, long long> classOf;
    for (int r = 1; r <= rows.rowCount(); ++r)
        classOf[rows.cellNumber(r, query.resultColumnOf[expert_column::kId])] =
            rows.cellNumber(r, query.extraColumn);
    EXPECT_EQ(classOf[1000], difference_class::kGroupHeader);
    EXPECT_EQ(classOf[1001], difference_class::kDiffersFromDevice);
    EXPECT_EQ(classOf[1002], difference_class::kEqual);
    EXPECT_EQ(classOf[1003], difference_class::kDiffersFromDefault);
}

INSTANTIATE_TEST_SUITE_P(Generations, ParameterListTest, ::testing::Values(1, 2),
                         [](const auto& info) { return "Gen" + std::to_string(info.param); });

}  // namespace
}  // namespace ostrel::test
