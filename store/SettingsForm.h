#pragma once
// The Settings page without a window: what every control shows, whether it is enabled and how
// it is coloured, filled from the page row set, and what each user action stores. The window
// mirrors this state into its widgets after every action and writes the stores it returns.
//
// Filling never stores. A control stores only when the user changed it: a field left with the
// text it was filled with stores nothing, so a value the page cannot show in its control (a port
// with letters, an unknown type code, a host name in an IPv4 field, a very long text) stays as
// it is in the store until the user edits that control.
#include "store/SettingsRows.h"
#include "store/SettingsRules.h"

#include <map>
#include <string>
#include <vector>

namespace ostrel::settings {

// Control numbers: 5000 plus the first-generation parameter number the control edits; the
// controls without a parameter number of their own have numbers from 9000.
namespace control {
inline constexpr int kBase = 5000;
inline int serverBase(int n) {
    return 1700 + 100 * n;
}
inline int inputBase(int k) {
    return 2600 + 100 * k;
}
inline int outputBase(int k) {
    return 3000 + 100 * k;
}
// Fields.
inline int host(int n) {
    return kBase + serverBase(n) + 1;
}
inline int port(int n) {
    return kBase + serverBase(n) + 2;
}
inline int account(int n) {
    return kBase + serverBase(n) + 3;
}
inline int key(int n) {
    return kBase + serverBase(n) + 5;
}
inline constexpr int kTestCode = kBase + 1002;
inline constexpr int kTestPeriod = kBase + 1003;
inline constexpr int kStaticIp = kBase + 1102;
inline constexpr int kNetmask = kBase + 1103;
inline constexpr int kGateway = kBase + 1104;
inline constexpr int kPrimaryDns = kBase + 1105;
inline constexpr int kSecondaryDns = 9105;
inline constexpr int kSsid = kBase + 1202;
inline constexpr int kWifiPassword = kBase + 1203;
inline constexpr int kApn1 = kBase + 1301;
inline constexpr int kApn2 = kBase + 1401;
inline constexpr int kSmsForward = kBase + 2401;
inline int zoneA(int k) {
    return kBase + inputBase(k) + 4;
}
inline int eventA(int k) {
    return kBase + inputBase(k) + 5;
}
inline int zoneB(int k) {
    return kBase + inputBase(k) + 8;
}
inline int eventB(int k) {
    return kBase + inputBase(k) + 9;
}
inline int outputNumber(int k) {
    return kBase + outputBase(k) + 2;
}
inline int outputTimer(int k) {
    return kBase + outputBase(k) + 3;
}
inline int outputHidden(int k) {
    return kBase + outputBase(k) + 4;
}
inline int followNumber(int k) {
    return kBase + outputBase(k) + 5;
}
// Boxes.
inline int channel(int k) {
    return kBase + 2200 + k;
}
inline int udp(int n) {
    return 9800 + n;
}
inline int aes(int n) {
    return 9810 + n;
}
inline constexpr int kTelco = 9820;
inline constexpr int kDhcp = kBase + 1101;
inline constexpr int kWifi = kBase + 1201;
// Lists.
inline constexpr int kSerialMode = kBase + 2601;
inline constexpr int kPeriodUnit = 9850;
inline int inputType(int k) {
    return kBase + inputBase(k) + 2;
}
inline int outputType(int k) {
    return kBase + outputBase(k) + 1;
}
inline int followKind(int k) {
    return 9860 + k;
}
}  // namespace control

inline constexpr int kInputs = 4;
inline constexpr int kOutputs = 2;

// The filter a field runs while the user types.
enum class FieldFilter { None, Digits, Hex, EventCode, Ip, HostName, HostOrIp };

enum class FieldColour { Normal, Missing, Weak, Disabled };

// What the device reported of its SIM cards (second generation): the APNs in use and the card
// number of SIM #2; empty when unknown.
struct ReportedSims {
    std::string apn1;
    std::string apn2;
    std::string sim2Number;
};

struct FormEffects {
    std::vector<PageStore> stores;
    std::string message;   // a message box to show (title "OSTREL Tool", information icon)
    bool refocus = false;  // the focus returns to (or moves to) the field
    int focusField = 0;
};

class SettingsForm {
public:
    SettingsForm();

    void fill(const SettingsRowSet& rows);
    int mainVersion() const { return m_version; }

    // Every field, box and list of the page.
    std::vector<int> fields() const;
    std::vector<int> boxes() const;
    std::vector<int> lists() const;

    const std::string& text(int field) const;
    bool isTicked(int box) const;
    // The entry shown, -1 for none.
    int selected(int list) const;
    // A stored value the list has no entry for, shown in its place.
    std::string unshownValue(int list) const;
    bool isEnabled(int control) const;
    // At most this many characters may be typed; 0 for no limit of its own.
    int maxLength(int field) const;
    FieldFilter filter(int field) const;
    bool isUpperCase(int field) const;
    FieldColour colour(int field) const;
    // A grey hint in an empty field.
    std::string hint(int field) const;
    // The row a field stores into; number 0 when the page has none.
    ParameterKey keyOf(int field) const;

    ReportingOrder order() const { return m_order; }
    std::string tooltip(ReportingOrder order) const;
    const ChannelNames& channelNames() const { return m_names; }
    bool anyChannelTicked() const;
    const PathTexts& storedPaths() const { return m_paths; }

    // The event code picker: whether a double click on the field opens it, and for which row
    // (threeDigit: the first-generation follow number with a three-digit code).
    bool opensPicker(int field) const;
    ParameterKey pickerKey(int field, bool& threeDigit) const;

    void setReportedSims(ReportedSims sims) { m_sims = std::move(sims); }

    // User actions.
    void typed(int field, std::string text);
    FormEffects leave(int field);
    FormEffects click(int box, bool ticked);
    FormEffects choose(int list, int index);
    FormEffects chooseOrder(ReportingOrder order);
    // The picker ended with OK and left its code: it replaces the field's text, which is stored.
    FormEffects picked(int field, const std::string& code);

private:
    enum class Rule { Text, EventCode, Port, Key, Dns, Period, Follow };
    struct Field {
        ParameterKey key;
        Rule rule = Rule::Text;
        int kind = 0;
        int maxLength = 0;
        long long minValue = 0;
        long long maxValue = 0;
        std::string text;
        std::string baseline;  // the text last filled or stored
    };

    ParameterKey keyFor(int number) const;
    ParameterKey ownKey(int id) const { return {KeyColumn::Id, id}; }
    const PageRow* row(ParameterKey key) const;
    std::string valueOf(ParameterKey key) const;
    void addField(int field, ParameterKey key, Rule rule);
    void fillFields();
    void fillBoxesAndLists();
    void fillFollow(int k);
    void applyEnabling();
    bool serverRowEnabled(int n) const;
    ChannelTicks ticks() const;
    void storePaths(const PathTexts& paths, FormEffects& effects);
    void refreshExpertTooltip();
    void storeField(int field, FormEffects& effects);
    void storeFollow(int k, FormEffects& effects);
    bool runLeavingCheck(int field, FormEffects& effects);
    int outputOfFollow(int field) const;
    Follow followKindOf(int k) const;

    SettingsRowSet m_rows;
    int m_version = 2;
    std::map<int, Field> m_fields;
    std::map<int, bool> m_boxes;
    std::map<int, int> m_lists;
    std::map<int, std::string> m_unshown;
    std::map<int, bool> m_disabled;
    PathTexts m_paths;
    ChannelNames m_names;
    ReportingOrder m_order = ReportingOrder::OnePathByChannel;
    std::string m_expertTooltip;
    ReportedSims m_sims;
};

}  // namespace ostrel::settings
