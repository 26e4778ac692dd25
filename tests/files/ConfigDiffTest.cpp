// The comparison of two configurations: values as a load gives them, compared by value forms;
// across generations after the conversion, with the parameters of one generation marked.
#include "files/history/ConfigDiff.h"

#include <gtest/gtest.h>

namespace ostrel {
namespace {

CatalogueRow row(std::int64_t id, const char* group, const char* section, const char* parameter,
                 const char* name, int kind, const char* def, std::int64_t v1Id = 0) {
    return {id, section, parameter, name, group, kind, def, v1Id};
}

// A small catalogue shaped like the real one: a copied name, a server port whose first-generation
// "U" becomes the second generation's UDP flag, a parameter only the second generation has and
// one only the first has.
ParameterCatalogue catalogue() {
    ParameterCatalogue c;
    c.first = {row(1001, "System", "system", "name", "Device name", 0, "OSTREL"),
               row(1003, "System", "system", "period", "Test period", 28, "24h"),
               row(1802, "Server 1", "srv1", "port", "Port", 29, "5000"),
               row(2701, "Input 1", "IN1", "Enable", "Input enabled", 10, "0")};
    c.second = {row(1001, "System", "system", "name", "Device name", 0, "OSTREL", 1001),
                row(1003, "System", "system", "period", "Test period", 28, "24h", 1003),
                row(1802, "Server 1", "srv1", "port", "Port", 29, "5000", 1802),
                row(1803, "Server 1", "srv1", "udp", "UDP", 10, "0"),
                row(2601, "Power", "power", "battery_low", "Battery low", 1, "115")};
    return c;
}

ParameterSet set(int version, std::map<std::pair<std::string, std::string>, std::string> values) {
    ParameterSet s;
    s.mainVersion = version;
    s.values = std::move(values);
    return s;
}

TEST(ConfigDiffTest, EqualSetsAndValuesThatOnlySpellDifferently) {
    const ParameterCatalogue c = catalogue();
    // A missing pair and an empty value load as the default; "024h" is 24 hours.
    const ParameterSet a = set(2, {{{"system", "name"}, "OSTREL"}, {{"system", "period"}, "024h"}});
    const ParameterSet b = set(2, {{{"system", "name"}, ""}});
    const ConfigComparison result = compareConfigurations(a, b, c);
    EXPECT_TRUE(result.equal());
    EXPECT_FALSE(result.converted);
    EXPECT_EQ(result.mainVersion, 2);
    EXPECT_EQ(result.compared, c.second.size());
}

TEST(ConfigDiffTest, ADifferenceCarriesGroupNameAndBothValues) {
    const ParameterCatalogue c = catalogue();
    const ParameterSet a = set(1, {{{"srv1", "port"}, "U5000"}});
    const ParameterSet b = set(1, {{{"srv1", "port"}, "5000"}, {{"system", "name"}, "Hall"}});
    const ConfigComparison result = compareConfigurations(a, b, c);
    ASSERT_EQ(result.differences.size(), 2u);
    const ParameterDifference& name = result.differences[0];
    EXPECT_EQ(name.id, 1001);
    EXPECT_EQ(name.group, "System");
    EXPECT_EQ(name.name, "Device name");
    EXPECT_EQ(name.oldValue, "OSTREL");
    EXPECT_EQ(name.newValue, "Hall");
    EXPECT_EQ(name.kind, DifferenceKind::Changed);
    const ParameterDifference& port = result.differences[1];
    EXPECT_EQ(port.section, "srv1");
    EXPECT_EQ(port.parameter, "port");
    EXPECT_EQ(port.oldValue, "U5000");  // UDP against TCP on the same port
    EXPECT_EQ(port.newValue, "5000");
}

TEST(ConfigDiffTest, FirstAgainstSecondGenerationIsComparedAfterConversion) {
    const ParameterCatalogue c = catalogue();
    // "U5000" converts to port 5000 with the UDP flag set: equal to a second-generation UDP
    // server on 5000. The input enable has no second-generation row; the battery level no
    // first-generation one.
    const ParameterSet first =
        set(1, {{{"srv1", "port"}, "U5000"}, {{"IN1", "Enable"}, "1"}, {{"system", "name"}, "A"}});
    const ParameterSet second = set(2, {{{"srv1", "port"}, "5000"},
                                        {{"srv1", "udp"}, "1"},
                                        {{"power", "battery_low"}, "110"},
                                        {{"system", "name"}, "A"}});
    const ConfigComparison result = compareConfigurations(first, second, c);
    EXPECT_TRUE(result.converted);
    EXPECT_EQ(result.convertedSide, 1);
    EXPECT_EQ(result.mainVersion, 2);
    ASSERT_EQ(result.differences.size(), 2u);
    EXPECT_EQ(result.differences[0].parameter, "battery_low");
    EXPECT_EQ(result.differences[0].kind, DifferenceKind::OnlyInSecondGeneration);
    EXPECT_EQ(result.differences[0].oldValue, "115");  // the default the conversion leaves
    EXPECT_EQ(result.differences[0].newValue, "110");
    EXPECT_EQ(result.differences[1].section, "IN1");
    EXPECT_EQ(result.differences[1].kind, DifferenceKind::OnlyInFirstGeneration);
    EXPECT_EQ(result.differences[1].oldValue, "1");
    EXPECT_EQ(result.differences[1].newValue, "");

    // The other way round the converted side is the second one.
    const ConfigComparison back = compareConfigurations(second, first, c);
    EXPECT_EQ(back.convertedSide, 2);
    ASSERT_EQ(back.differences.size(), 2u);
    EXPECT_EQ(back.differences[1].oldValue, "");
    EXPECT_EQ(back.differences[1].newValue, "1");
}

TEST(ConfigDiffTest, ARowTheConversionSetsIsAnOrdinaryDifference) {
    const ParameterCatalogue c = catalogue();
    const ParameterSet first = set(1, {{{"srv1", "port"}, "U5000"}});
    const ParameterSet second = set(2, {{{"srv1", "port"}, "5000"}, {{"srv1", "udp"}, "0"}});
    const ConfigComparison result = compareConfigurations(first, second, c);
    ASSERT_EQ(result.differences.size(), 1u);
    EXPECT_EQ(result.differences[0].parameter, "udp");
    EXPECT_EQ(result.differences[0].kind, DifferenceKind::Changed);
    EXPECT_EQ(result.differences[0].oldValue, "1");
    EXPECT_EQ(result.differences[0].newValue, "0");
}

}  // namespace
}  // namespace ostrel
