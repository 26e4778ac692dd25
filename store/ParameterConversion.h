#pragma once
// The conversion of first-generation parameter values into the second-generation table: every
// row of Ostrel_v2 that names a first-generation row in its v1_id takes that row's value,
// translated where the meaning or spelling changed between the generations (DNS pair, UDP
// ports, keys, channel and path lists, input and output types, output follows).
//
// The translation rules are a pure function of the first-generation number, so they are
// tested without a database; the conversion itself runs them over the two tables in one
// transaction.
#include <string>
#include <vector>

namespace ostrel {

class SqlDatabase;

// The rule a first-generation number gets.
enum class ConversionRule {
    DnsPair,       // 1105: "a,b" into rows 1205 and 1206
    ServerPort,    // 1802, 1902, 2002, 2102: a leading "U" sets the UDP row n + 1
    ServerKey,     // 1805, 1905, 2005, 2105: quoted text or hex key; AES row n - 1
    Channel,       // 2201 to 2212: used (1) or not (0)
    PathChannels,  // 2301 to 2304: channel list "1,5,9" into codes "11+31+21"
    InputType,     // 2702, 2802, 2902, 3002: wiring number into its two-digit code
    OutputType,    // 3101, 3201: output type number into its code
    OutputFollow,  // 3105, 3205: "E" event code into row n - 1, "X" expansion input, a zone
    Copy,          // any other: the value when it differs from the second-generation default
};

ConversionRule conversionRuleFor(long firstGenerationNumber);

// One update of the conversion: row `id` of Ostrel_v2 gets `value`.
struct RowValue {
    long id;
    std::string value;
    bool operator==(const RowValue& other) const { return id == other.id && value == other.value; }
};

// The updates for the Ostrel_v2 row n linked to first-generation number m, whose
// first-generation value is v (empty when missing or NULL) and whose second-generation default
// is d.
//
// An output follow "X" followed by an expansion input number sets row n to that number: the
// decimal digits right after the "X" (up to the first other character; at most nine are read),
// 0 when there is none ("X12" gives 12, "X" gives 0). The number is kept as it stands: the
// second-generation follow row holds a plain number, and nothing in the catalogue renumbers
// expansion inputs.
std::vector<RowValue> conversionUpdates(long m, long n, const std::string& v, const std::string& d);

// `convert to main version 2`: Ostrel_v2 is reset to its defaults (value, and with
// deviceFlag device_value; with fileFlag file_value becomes NULL), then every linked row takes
// the converted first-generation value into value (and device_value, file_value by the flags).
// Ostrel is only read. All of it is one transaction: when a statement fails, nothing is kept
// and the result is false. The caller sets the main version to 2 afterwards.
bool convertToMainVersion2(SqlDatabase& database, bool deviceFlag, bool fileFlag);

}  // namespace ostrel
