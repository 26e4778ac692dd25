// The Settings page's form on the shipped catalogue, per generation: filled from a configuration
// text as a read leaves it, every control changed as a user would, and the stored values read
// back from the table; every other row keeps its value. Filling and leaving every field without
// a change stores nothing, also with values the page cannot show.
#include "CatalogueStore.h"

#include "store/SettingsForm.h"
#include "store/SettingsRows.h"
#include "support/SettingsConfigText.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <optional>

namespace ostrel::settings {
namespace {

namespace c = control;
using ostrel::test::CatalogueStore;

// An expected value of a row: by parameter number (id in v1, v1_id in v2) or, with own, by id.
struct Expected {
    int number;
    std::optional<std::string> value;  // nullopt: NULL
    // In generation 1 the flag makes no difference, as the number is the row's id there anyway.
    bool own = false;
};

// One user action with its result. act works on a freshly filled form and appends what the form
// wants stored; runCases writes that list and compares the table.
struct FormCase {
    const char* what;
    std::function<void(SettingsForm&, std::vector<PageStore>&)> act;
    // Names the rows that may differ afterwards. An empty list therefore demands that the whole
    // table stays as it was.
    std::vector<Expected> expected;
    const char* message = "";
};

// The user types the text into the field and leaves it.
void edit(SettingsForm& form, std::vector<PageStore>& stores, int field, const std::string& text,
          FormEffects* effects = nullptr) {
    // Typing alone yields nothing that is collected here; the stores come from leaving the field,
    // so both calls are needed and in this order.
    form.typed(field, text);
    FormEffects e = form.leave(field);
    stores.insert(stores.end(), e.stores.begin(), e.stores.end());
    // Lets a case look at the message and the refocus flag, which are not part of the stores.
    if (effects) *effects = e;
}

// Counterpart of edit for clicks and choices, whose effects come back at once without leaving a
// field. Appending keeps the stores in the order of the actions.
void collect(std::vector<PageStore>& stores, const FormEffects& e) {
    stores.insert(stores.end(), e.stores.begin(), e.stores.end());
}

// The test parameter is the catalogue generation, 1 or 2. Each test gets its own catalogue, but
// the cases that runCases works through within one test share it.
class SettingsFormTest : public ::testing::TestWithParam<int> {
protected:
    int generation() const { return GetParam(); }
    void SetUp() override { cat = std::make_unique<CatalogueStore>(generation()); }

    void readConfiguration(const std::string& text) {
        // A failed ASSERT returns from this helper only, not from the test that called it.
        ASSERT_TRUE(cat->store->applyConfigurationText(text, ConfigSource::Device,
                                                       ParameterStore::kJobRead));
    }
    // Loads the current table and hands it to the form. The row set ends with this function, so
    // the form has to keep for itself whatever it shows later.
    void fill(SettingsForm& form) {
        SettingsRowSet rows;
        ASSERT_TRUE(rows.load(*cat->db, cat->table(), generation()));
        form.fill(rows);
    }
    // id → value ("<NULL>") of every row of the current table.
    std::map<long long, std::string> values() {
        ResultSet rows;
        StatementPieces q;
        q.id = sql_stmt::kSelectFrom;
        // The named string lives until selectRows has run, so q.b cannot refer to a temporary.
        const std::string t = cat->table();
        // cellText reads NULL as an empty string, so the marker is what keeps a NULL row apart
        // from one that stores empty text.
        q.a = "id, IFNULL(value,'<NULL>')";
        q.b = t;
        cat->db->selectRows(rows, q);
        std::map<long long, std::string> out;
        for (int r = 1; r <= rows.rowCount(); ++r) out[rows.cellNumber(r, 1)] = rows.cellText(r, 2);
        return out;
    }
    // Turns an expected row into the id that keys the maps from values(). In generation 2 a plain
    // number is looked up through v1_id. If no row carries it, selectValue gives an empty string
    // and stoll throws, so a wrong number in a case cannot pass unnoticed.
    long long idOf(const Expected& e) {
        if (generation() == 1 || e.own) return e.number;
        return std::stoll(cat->db->selectValue(cat->table(), "id", "v1_id=?1",
                                               {static_cast<std::int64_t>(e.number)}));
    }

    // Plays each case from the same configuration and checks both the rows it names and all the
    // others.
    void runCases(const std::vector<FormCase>& cases) {
        for (const FormCase& fc : cases) {
            SCOPED_TRACE(fc.what);
            readConfiguration(ostrel::test::settingsConfigText(generation()));
            // Taken after the read, so anything an earlier case left in a row the text does not
            // set counts as the starting value and not as a change.
            const std::map<long long, std::string> before = values();
            SettingsForm form;
            fill(form);
            std::vector<PageStore> stores;
            fc.act(form, stores);
            // Nothing reaches the table until here; the form itself only proposes stores.
            ASSERT_TRUE(writePageStores(*cat->store, *cat->db, stores));
            std::map<long long, std::string> after = values();
            for (const Expected& e : fc.expected) {
                const long long id = idOf(e);
                EXPECT_EQ(after[id], e.value.value_or("<NULL>")) << e.number;
                // Puts the checked row back to its old value, so that the comparison after the
                // loop covers just the rows the case does not name. For "port keeps its UDP" in
                // generation 1, row 1802 must read U6000, is then reset, and the maps must match.
                // at() throws if the row did not exist before the action.
                after[id] = before.at(id);
            }
            EXPECT_EQ(after, before) << "a row the case does not name changed";
        }
    }

    std::unique_ptr<CatalogueStore> cat;
};

TEST_P(SettingsFormTest, ReadConfigurationIsShown) {
    readConfiguration(ostrel::test::settingsConfigText(generation()));
    SettingsForm form;
    fill(form);
    const bool v1 = generation() == 1;
    EXPECT_EQ(form.text(c::port(1)), "5000");
    EXPECT_TRUE(form.isTicked(c::udp(1)));
    EXPECT_TRUE(form.isTicked(c::aes(1)) == !v1);
    EXPECT_EQ(form.text(c::key(1)), v1 ? "secret" : "0x00112233445566778899AABBCCDDEEFF");
    EXPECT_EQ(form.text(c::kPrimaryDns), "1.1.1.1");
    EXPECT_EQ(form.text(c::kSecondaryDns), "9.9.9.9");
    EXPECT_EQ(form.text(c::kTestPeriod), "30");
    EXPECT_EQ(form.selected(c::kPeriodUnit), static_cast<int>(Unit::Seconds));
    EXPECT_EQ(form.selected(c::inputType(1)), 7);
    EXPECT_EQ(form.selected(c::outputType(1)), 1);
    // Entry 0 is a zone in both generations. Generation 1 has the expansion input as 1 and the
    // event as 2, while in generation 2 the event is 1.
    EXPECT_EQ(form.selected(c::followKind(1)), v1 ? 2 : 1);
    EXPECT_EQ(form.text(c::followNumber(1)), v1 ? "130" : "1130");
    // The follow number takes a four-digit event code, or three digits (behind "E").
    EXPECT_EQ(form.maxLength(c::followNumber(1)), 4);
    EXPECT_EQ(form.filter(c::followNumber(1)), v1 ? FieldFilter::None : FieldFilter::EventCode);
    EXPECT_EQ(form.text(c::kTestCode), "1602");
    EXPECT_EQ(form.order(), ReportingOrder::OnePathByChannel);
    EXPECT_TRUE(form.isEnabled(c::host(2)));  // Modem of server 2
    EXPECT_FALSE(form.isEnabled(c::host(3)));
    EXPECT_TRUE(form.isEnabled(c::zoneB(1)));
    EXPECT_FALSE(form.isEnabled(c::zoneB(2)));
    EXPECT_FALSE(form.isEnabled(c::outputNumber(2)));
    // The box shows as ticked in both generations, but only generation 2 lets the user change it.
    EXPECT_EQ(form.isEnabled(c::kTelco), !v1);
    EXPECT_TRUE(form.isTicked(c::kTelco));
    EXPECT_EQ(form.channelNames()[0], "Server #1 via Ethernet");
    EXPECT_EQ(form.colour(c::host(2)), FieldColour::Missing);
    EXPECT_EQ(form.colour(c::key(2)), FieldColour::Weak);
    EXPECT_EQ(form.colour(c::kApn1), FieldColour::Missing);  // a Modem channel is ticked
    EXPECT_EQ(form.colour(c::kApn2), FieldColour::Normal);   // no SIM #2 card reported
    // The report changes colours without a new fill. The empty second APN turns Missing. For the
    // first, generation 2 offers the reported name as a hint and softens Missing to Weak, while
    // generation 1 does neither.
    form.setReportedSims({"internet.sim1", "", "8936000000000000001"});
    EXPECT_EQ(form.colour(c::kApn1), v1 ? FieldColour::Missing : FieldColour::Weak);
    EXPECT_EQ(form.colour(c::kApn2), FieldColour::Missing);
    EXPECT_EQ(form.hint(c::kApn1), v1 ? "" : "internet.sim1");
}

// One list serves both generations: numbers without own are generation 1 ids that idOf translates,
// and the v1 choices hold only the differences in stored form. For instance, choosing input type 3
// writes two rows in generation 1, on and type, but the single code 22 in generation 2.
TEST_P(SettingsFormTest, EveryControlStoresItsForm) {
    const bool v1 = generation() == 1;
    // Exactly 20 characters. The first 16 end in the space after "of", so the expected values also
    // show that a trailing space is kept.
    const std::string passphrase = "a passphrase of 20 c";
    // Path values name channels. Generation 1 writes the channel number and joins with commas;
    // generation 2 writes two digits, the kind and then the server, joined with plus signs.
    // Channel 11, the Modem of server 3, is thus 11 in the first and 23 in the second, and the
    // full list reads 1,10,11 or 11+22+23.
    std::vector<FormCase> cases = {
        {"port keeps its UDP",
         [](SettingsForm& f, auto& s) { edit(f, s, c::port(1), "6000"); },
         {{1802, v1 ? "U6000" : "6000"}}},
        {"an empty port stores 0", [](SettingsForm& f, auto& s) { edit(f, s, c::port(1), ""); },
         {{1802, "0"}}},
        {"UDP unticked",
         [](SettingsForm& f, auto& s) { collect(s, f.click(c::udp(1), false)); },
         {v1 ? Expected{1802, "5000"} : Expected{1803, "0", true}}},
        {"a key of 32 lower-case digits",
         [](SettingsForm& f, auto& s) {
             // 32 hex digits count as a key and not as a passphrase: they are stored in upper
             // case, without quotes, and with 0x in front in generation 2 only.
             edit(f, s, c::key(1), "00112233445566778899aabbccddeeff");
         },
         {{1805, std::string(v1 ? "" : "0x") + "00112233445566778899AABBCCDDEEFF"}}},
        {"a key with 0X",
         [](SettingsForm& f, auto& s) {
             // Generation 2 accepts the prefix and writes it as 0x. Generation 1 takes the 34
             // characters as a passphrase, so it keeps the first 16, 0X and 14 digits, in quotes.
             edit(f, s, c::key(1), "0X00112233445566778899aabbccddeeff");
         },
         {{1805, v1 ? "\"0X00112233445566\"" : "0x00112233445566778899AABBCCDDEEFF"}}},
        {"a passphrase is cut to 16 characters",
         [&](SettingsForm& f, auto& s) { edit(f, s, c::key(1), passphrase); },
         {{1805, v1 ? "\"a passphrase of \"" : "a passphrase of "}}},
        {"an empty key takes the default",
         [](SettingsForm& f, auto& s) { edit(f, s, c::key(1), ""); },
         {{1805, ""}}},
        {"the secondary DNS emptied",
         [](SettingsForm& f, auto& s) { edit(f, s, c::kSecondaryDns, ""); },
         v1 ? std::vector<Expected>{{1105, "1.1.1.1"}} : std::vector<Expected>{}},
        {"a lone secondary DNS",
         [](SettingsForm& f, auto& s) { edit(f, s, c::kPrimaryDns, ""); },
         {{1105, v1 ? std::optional<std::string>("9.9.9.9") : std::optional<std::string>("1.1.1.1")}}},
        {"the primary DNS",
         [](SettingsForm& f, auto& s) { edit(f, s, c::kPrimaryDns, "8.8.8.8"); },
         {{1105, v1 ? "8.8.8.8,9.9.9.9" : "8.8.8.8"}}},
        {"seconds below a minute",
         [](SettingsForm& f, auto& s) { edit(f, s, c::kTestPeriod, "45"); },
         {{1003, "60s"}}},
        {"the period in hours",
         [](SettingsForm& f, auto& s) {
             // Changing the unit keeps the number and converts nothing: the 30 shown as seconds is
             // stored as 30h.
             collect(s, f.choose(c::kPeriodUnit, static_cast<int>(Unit::Hours)));
         },
         {{1003, "30h"}}},
        {"the period in minutes",
         [](SettingsForm& f, auto& s) {
             // Minutes are the unit stored without a suffix, so 30 alone means 30 minutes.
             collect(s, f.choose(c::kPeriodUnit, static_cast<int>(Unit::Minutes)));
         },
         {{1003, "30"}}},
        {"an empty period",
         [](SettingsForm& f, auto& s) { edit(f, s, c::kTestPeriod, ""); },
         {{1003, "0"}}},
        {"follow by zone",
         [](SettingsForm& f, auto& s) {
             // The kind comes first, because the filled form stands on an event, where a short
             // number like 12 is an incomplete code. In generation 2 the change also moves the
             // value to another row: the event row becomes NULL and the zone row gets 12.
             collect(s, f.choose(c::followKind(1), 0));
             edit(f, s, c::followNumber(1), "12");
         },
         v1 ? std::vector<Expected>{{3105, "12"}}
            : std::vector<Expected>{{2704, std::nullopt, true}, {2705, "12", true}}},
        {"follow emptied",
         [](SettingsForm& f, auto& s) { edit(f, s, c::followNumber(1), ""); },
         v1 ? std::vector<Expected>{{3105, std::nullopt}}
            : std::vector<Expected>{{2705, std::nullopt, true}, {2704, std::nullopt, true}}},
        {"input type", [](SettingsForm& f, auto& s) { collect(s, f.choose(c::inputType(2), 3)); },
         v1 ? std::vector<Expected>{{2801, "1"}, {2802, "3"}}
            : std::vector<Expected>{{2802, "22"}}},
        {"input disabled",
         [](SettingsForm& f, auto& s) { collect(s, f.choose(c::inputType(1), 0)); },
         v1 ? std::vector<Expected>{{2701, "0"}, {2702, "0"}}
            : std::vector<Expected>{{2702, "0"}}},
        {"output type",
         [](SettingsForm& f, auto& s) { collect(s, f.choose(c::outputType(2), 5)); },
         {{3201, v1 ? "5" : "22"}}},
        {"serial mode", [](SettingsForm& f, auto& s) { collect(s, f.choose(c::kSerialMode, 1)); },
         {{2601, "1"}}},
        {"server paths",
         [](SettingsForm& f, auto& s) { collect(s, f.chooseOrder(ReportingOrder::ServerPaths)); },
         {{2301, v1 ? "1" : "11"}, {2302, v1 ? "10" : "22"}}},
        {"channel paths",
         [](SettingsForm& f, auto& s) { collect(s, f.chooseOrder(ReportingOrder::ChannelPaths)); },
         {{2301, v1 ? "1" : "11"}, {2303, v1 ? "10" : "22"}}},
        {"expert stores nothing",
         [](SettingsForm& f, auto& s) { collect(s, f.chooseOrder(ReportingOrder::Expert)); },
         {}},
        {"Modem of server 3 takes server 1's account",
         [](SettingsForm& f, auto& s) { collect(s, f.click(c::channel(11), true)); },
         {{2211, v1 ? "3" : "1"}, {2003, "12AB"}, {2301, v1 ? "1,10,11" : "11+22+23"}}},
        {"Ethernet of server 1 unticked",
         [](SettingsForm& f, auto& s) { collect(s, f.click(c::channel(1), false)); },
         {{2201, v1 ? std::nullopt : std::optional<std::string>("0")}, {2301, v1 ? "10" : "22"}}},
        {"DHCP", [](SettingsForm& f, auto& s) { collect(s, f.click(c::kDhcp, true)); },
         {{1101, "1"}}},
        {"WiFi", [](SettingsForm& f, auto& s) { collect(s, f.click(c::kWifi, true)); },
         {{1201, "1"}}},
        {"an emptied event code stores 0, an emptied zone NULL",
         [](SettingsForm& f, auto& s) {
             // Both edits end up in one list of stores. The expected 2705 and 2704 carry no own
             // flag, so in generation 2 they are found through v1_id and are not the follow rows
             // that have these numbers as ids.
             edit(f, s, c::eventA(1), "");
             edit(f, s, c::zoneA(1), "");
         },
         {{2705, "0"}, {2704, std::nullopt}}},
        {"a zone out of range",
         [](SettingsForm& f, auto& s) { edit(f, s, c::zoneA(1), "1500"); }, {{2704, "999"}}},
        {"a short account is widened",
         [](SettingsForm& f, auto& s) { edit(f, s, c::account(2), "1F"); }, {{1903, "001F"}}},
        {"an incomplete event code stores nothing",
         [](SettingsForm& f, auto& s) {
             // Two digits of four are refused when the field is left: the user gets the message,
             // the focus goes back, and the empty expectation checks that the old code is still
             // stored.
             FormEffects e;
             edit(f, s, c::kTestCode, "16", &e);
             EXPECT_EQ(e.message, "Set 4 digit Contact ID code\r\n(e.g. 1110 - Fire Alarm)");
             EXPECT_TRUE(e.refocus);
         },
         {}},
        {"the hidden output field is stored like text",
         [](SettingsForm& f, auto& s) { edit(f, s, c::outputHidden(1), "Siren"); },
         {{3104, "Siren"}}},
    };
    // These controls have rows of their own in generation 2, which is why the expectations use own
    // ids.
    if (!v1) {
        cases.push_back({"AES",
                         [](SettingsForm& f, auto& s) { collect(s, f.click(c::aes(1), false)); },
                         {{1806, "0", true}}});
        cases.push_back({"Telco",
                         [](SettingsForm& f, auto& s) { collect(s, f.click(c::kTelco, false)); },
                         {{2801, "0", true}}});
        // Generation 1 keeps both addresses in row 1105, separated by a comma, so there the same
        // edit would change the primary row.
        cases.push_back({"the secondary DNS",
                         [](SettingsForm& f, auto& s) { edit(f, s, c::kSecondaryDns, "4.4.4.4"); },
                         {{1206, "4.4.4.4", true}}});
        // The form already stands on the event kind, so typing is enough. The zone row must be
        // NULL afterwards, which leaves a value in only one of the two follow rows.
        cases.push_back({"follow event in its own row",
                         [](SettingsForm& f, auto& s) { edit(f, s, c::followNumber(1), "1401"); },
                         {{2705, std::nullopt, true}, {2704, "1401", true}}});
    } else {
        // Only the letter in front changes with the kind; the number 130 stays.
        cases.push_back(
            {"follow an expansion input",
             [](SettingsForm& f, auto& s) { collect(s, f.choose(c::followKind(1), 1)); },
             {{3105, "X130"}}});
        cases.push_back({"a short three-digit follow code",
                         [](SettingsForm& f, auto& s) {
                             // Event codes behind the E have three digits, so 13 is one short and
                             // the message names the three-digit form.
                             FormEffects e;
                             edit(f, s, c::followNumber(1), "13", &e);
                             EXPECT_EQ(e.message,
                                       "Set 3 digit Contact ID code\r\n(e.g. 110 - Fire Alarm)");
                         },
                         {}});
        // The box is disabled in this generation, so a click on it must not produce a store.
        cases.push_back({"the Telco box stays ticked",
                         [](SettingsForm& f, auto& s) { collect(s, f.click(c::kTelco, false)); },
                         {}});
    }
    runCases(cases);
}

// Values a device or a file may hold that the page cannot show as they are.
std::string hostileText(int generation) {
    // Longer than the 1000 characters a read keeps, so the forwarded text arrives cut.
    const std::string longText(1200, 'x');
    // Mixes values with no entry in their list (Type=9, Mode=7), a prefix or unit without its
    // number (Port=U, Follow=E, TestPeriod=h), an unclosed quote and a third DNS address.
    if (generation == 1)
        return "[SRV1]\r\nPort=50a0\r\nKey=\"unclosed\r\n[SRV2]\r\nPort=U\r\n[ETH]\r\n"
               "IP=router.local\r\nDNS=1.1.1.1,2.2.2.2,3.3.3.3\r\n[IN1]\r\nType=9\r\n[OUT1]\r\n"
               "Type=x\r\nFollow=E\r\n[SERIAL]\r\nMode=7\r\n[PATH]\r\nPathA=3,1\r\n"
               "[Ostrel]\r\nTestCode=0\r\nTestPeriod=h\r\n[SMS]\r\nForward=" +
               longText + "\r\n[WIFI]\r\nSSID=caf\xc3\xa9\r\n[CHAN]\r\nETH1=yes\r\n";
    // Here the follow event and the follow zone are both set, the port carries a U that has no
    // meaning in this generation's port row, and the period of 5s is below the 60s the page stores
    // as its least.
    return "[srv1]\r\nport=U5000\r\nkey=\"quoted\"\r\nudp=2\r\n[eth]\r\nip=router.local\r\n"
           "[in1]\r\ntype=57\r\n[out1]\r\ntype=0\r\nfollow_event=1130\r\nfollow_zone=3\r\n"
           "[uart]\r\nmode=7\r\n[paths]\r\npath_a=24+11\r\n[system]\r\ntest_period=5s\r\n"
           "[sms]\r\nforward=" +
           longText + "\r\n[wifi]\r\nssid=caf\xc3\xa9\r\n";
}

TEST_P(SettingsFormTest, FillingAndLeavingWithoutAChangeStoresNothing) {
    // The empty string stands for a table of default values; the other two go through a normal
    // read.
    for (const std::string& text : {std::string(), ostrel::test::settingsConfigText(generation()),
                                    hostileText(generation())}) {
        SCOPED_TRACE(text.substr(0, 40));
        if (text.empty()) {
            cat->store->valuesToDefaults(cat->table());
        } else {
            readConfiguration(text);
        }
        // Bytes that are no UTF-8 text (a damaged file or database) in the SSID.
        cat->exec("UPDATE " + cat->table() +
                  " SET value=CAST(X'FF41E9' AS TEXT) WHERE parameter IN ('SSID','ssid')");
        // Read after the bytes were planted, so they belong to the state that must survive.
        const std::map<long long, std::string> before = values();
        SettingsForm form;
        fill(form);
        // All three bytes are written as escapes, because a plain A after \xff would be read as
        // another hex digit.
        EXPECT_EQ(form.text(c::kSsid), "\xff\x41\xe9");
        std::vector<PageStore> stores;
        // Types into each field the text it already shows. Corrections must not run on such a
        // field: the period of 30 seconds would otherwise become 60s, as a typed 45 does.
        for (int field : form.fields()) edit(form, stores, field, form.text(field));
        EXPECT_TRUE(stores.empty()) << stores.size() << " stores, the first into "
                                    << (stores.empty() ? 0 : stores.front().key.number);
        // Writing an empty list has to succeed and leave the table alone.
        ASSERT_TRUE(writePageStores(*cat->store, *cat->db, stores));
        EXPECT_EQ(values(), before);
        // A second fill from what is now stored shows the same.
        SettingsForm again;
        fill(again);
        // Goes through the first form's fields, so that both forms are compared field by field.
        for (int field : form.fields()) EXPECT_EQ(again.text(field), form.text(field)) << field;
    }
}

TEST_P(SettingsFormTest, ValuesThePageCannotShowAreShownAsFarAsPossible) {
    readConfiguration(hostileText(generation()));
    SettingsForm form;
    fill(form);
    EXPECT_EQ(form.text(c::kStaticIp), "router.local");
    EXPECT_EQ(form.text(c::kSmsForward).size(), 1000u);  // a read keeps 1000 characters
    // -1 means that no entry is selected; the raw value stays available through unshownValue, so
    // it is not lost to the user.
    EXPECT_EQ(form.selected(c::inputType(1)), -1);
    EXPECT_EQ(form.unshownValue(c::inputType(1)), generation() == 1 ? "9" : "57");
    EXPECT_EQ(form.selected(c::kSerialMode), -1);
    EXPECT_EQ(form.unshownValue(c::kSerialMode), "7");
    // The path lists 3,1 and 24+11 fit none of the simpler orders, which leaves Expert.
    EXPECT_EQ(form.order(), ReportingOrder::Expert);
    if (generation() == 1) {
        EXPECT_EQ(form.text(c::port(1)), "50a0");
        // The value is split at the first comma only, so the secondary field holds everything
        // behind it.
        EXPECT_EQ(form.text(c::kSecondaryDns), "2.2.2.2,3.3.3.3");
        // Changing the primary address keeps the rest of the value as it was.
        std::vector<PageStore> stores;
        // The new address is joined with the untouched rest, third address included, and goes out
        // as a single store.
        edit(form, stores, c::kPrimaryDns, "8.8.8.8");
        ASSERT_EQ(stores.size(), 1u);
        EXPECT_EQ(stores[0].value, StoreValue::of("8.8.8.8,2.2.2.2,3.3.3.3"));
        // A click on UDP keeps a port that is not a number.
        collect(stores, form.click(c::channel(1), true));
        // Drops the stores made so far, so that the count below covers the UDP click alone.
        stores.clear();
        collect(stores, form.click(c::udp(1), true));
        ASSERT_EQ(stores.size(), 1u);
        EXPECT_EQ(stores[0].value, StoreValue::of("U50a0"));
    } else {
        // UDP has its own row in this generation, so the U is shown as part of the port text and
        // not taken as a flag.
        EXPECT_EQ(form.text(c::port(1)), "U5000");
        // The quotes around the stored key belong to the file format and are not shown.
        EXPECT_EQ(form.text(c::key(1)), "quoted");
        EXPECT_EQ(form.text(c::followNumber(1)), "3");  // the zone row wins
    }
}

// Runs every test once per generation, with names ending in Gen1 or Gen2. The helpers treat
// whatever is not 1 as generation 2, so a further value here would need changes there first.
INSTANTIATE_TEST_SUITE_P(Generations, SettingsFormTest, ::testing::Values(1, 2),
                         [](const auto& info) { return "Gen" + std::to_string(info.param); });

}  // namespace
}  // namespace ostrel::settings
