// The operator of a SIM from the shipped MCCMNC table.
#include "CatalogueStore.h"
#include "store/OperatorLookup.h"

#include <gtest/gtest.h>

namespace ostrel::test {
namespace {

class OperatorLookupTest : public ::testing::Test {
protected:
    CatalogueStore catalogue;
    SqlDatabase& db() { return *catalogue.db; }
};

TEST_F(OperatorLookupTest, NamesTheOperatorWithItsCode) {
    struct Case {
        long long code;
        const char* expected;
    };
    const Case cases[] = {
        {21630, "T-Mobile (21630)"},
        {0, ""},
        // A code the table does not know keeps its place in parentheses.
        {99999, " (99999)"},
    };
    for (const Case& c : cases) EXPECT_EQ(lookupOperatorName(db(), c.code), c.expected) << c.code;
}

}  // namespace
}  // namespace ostrel::test
