/*
 * Holds a settings form's state in maps keyed by control id and turns user actions into lists of
 * values to store. fill() copies the parameter rows and derives texts, ticks, list positions,
 * paths and enabling from them. From then on leave(), click(), choose(), chooseOrder() and
 * picked() change that state and return a FormEffects with the stores, a message or a focus
 * request; m_rows itself stays as filled. Each field's baseline is its last filled or stored text,
 * so typed() followed by leave() stores only a real change. m_version selects the generation:
 * version 1 packs some settings into one row that later versions keep in rows of their own.
 */
#include "SettingsForm.h"

#include "core/EditFilters.h"
#include "store/ParameterEdit.h"

#include <cctype>

namespace ostrel::settings {
namespace {

// Second-generation rows of their own, per server and per output.
int udpId(int n) {
    // The rows of consecutive servers lie 20 apart: server 1 gives 1803, server 2 gives 1823.
    return 1803 + 20 * (n - 1);
}
int aesId(int n) {
    return 1806 + 20 * (n - 1);
}
int followEventId(int k) {
    // Every k other than 1 maps to 2711, so a further output would need its own branch here.
    return k == 1 ? 2704 : 2711;
}
constexpr int kSecondaryDnsId = 1206;
constexpr int kTelcoId = 2801;
constexpr int kPathBase = 2300;
constexpr int kChannelBase = 2200;

// text() returns a reference, so its answer for an unknown field has to be an object that outlives
// the call.
const std::string kEmpty;

bool startsWithDigit(const std::string& text) {
    // The cast matters for UTF-8 text: std::isdigit is undefined for negative values other than
    // EOF, which a plain char can hold.
    return !text.empty() && std::isdigit(static_cast<unsigned char>(text.front()));
}

// Works only for controls whose ids run parallel to the row numbers: the id control::kBase + 1102
// belongs to row 1102.
int number(int controlId) {
    return controlId - control::kBase;
}

}  // namespace

// Runs a whole fill on a default row set, so the maps already have their entries when a control is
// asked about before the first real rows arrive.
SettingsForm::SettingsForm() {
    SettingsRowSet none;
    fill(none);
}

// The same row number serves both generations: version 1 looks it up in the Id column, later
// versions in the V1Id column. Rows without a first-generation number can't be reached this way
// and go through ownKey() instead.
ParameterKey SettingsForm::keyFor(int number) const {
    return {m_version == 1 ? KeyColumn::Id : KeyColumn::V1Id, number};
}

const PageRow* SettingsForm::row(ParameterKey key) const {
    return m_rows.find(key);
}

// A missing row and a row with an empty value look the same to the caller; code that must tell
// them apart uses row().
std::string SettingsForm::valueOf(ParameterKey key) const {
    const PageRow* r = row(key);
    return r ? r->value : std::string();
}

// The key is kept even when no row matches, with kind and limits left at their defaults. The field
// can then still be shown and typed into, while keyOf() and the store helpers look the row up
// again and yield nothing. A row length of 1 or less is recorded as 0.
void SettingsForm::addField(int field, ParameterKey key, Rule rule) {
    Field f;
    f.key = key;
    f.rule = rule;
    if (const PageRow* r = row(key)) {
        f.kind = r->kind;
        f.maxLength = r->maxLength > 1 ? r->maxLength : 0;
        f.minValue = r->minValue;
        f.maxValue = r->maxValue;
    }
    m_fields[field] = f;
}

// The order of steps counts. m_version must be set before any keyFor(), the boxes before ticks()
// and applyEnabling(), the paths before orderOfPaths(), and m_order before the expert tooltip.
void SettingsForm::fill(const SettingsRowSet& rows) {
    m_rows = rows;
    m_version = rows.mainVersion();
    m_fields.clear();
    m_boxes.clear();
    m_lists.clear();
    m_unshown.clear();
    m_disabled.clear();
    for (int k = 1; k <= kChannels; ++k) {
        const PageRow* r = row(keyFor(kChannelBase + k));
        m_names[static_cast<std::size_t>(k - 1)] = r ? r->name : std::string();
    }
    fillFields();
    fillBoxesAndLists();
    for (int p = 0; p < kPaths; ++p)
        m_paths[static_cast<std::size_t>(p)] = valueOf(keyFor(kPathBase + 1 + p));
    m_order = orderOfPaths(m_paths, ticks(), m_version);
    m_expertTooltip.clear();
    refreshExpertTooltip();
    applyEnabling();
    // Comes last, once every text has its display form. A baseline taken earlier would make an
    // untouched field look edited and cause a store on leaving it.
    for (auto& [id, f] : m_fields) f.baseline = f.text;
}

// Works in two passes: the first registers each field with its row and rule, the second turns row
// values into texts. Follow fields wait until the end, because their text is settled together with
// their list position.
void SettingsForm::fillFields() {
    for (int n = 1; n <= kServers; ++n) {
        const int p = control::serverBase(n);
        addField(control::host(n), keyFor(p + 1), Rule::Text);
        addField(control::port(n), keyFor(p + 2), Rule::Port);
        addField(control::account(n), keyFor(p + 3), Rule::Text);
        addField(control::key(n), keyFor(p + 5), Rule::Key);
    }
    addField(control::kTestCode, keyFor(1002), Rule::EventCode);
    addField(control::kTestPeriod, keyFor(1003), Rule::Period);
    for (int f : {control::kStaticIp, control::kNetmask, control::kGateway, control::kSsid,
                  control::kWifiPassword, control::kApn1, control::kApn2, control::kSmsForward})
        addField(f, keyFor(number(f)), Rule::Text);
    addField(control::kPrimaryDns, keyFor(1105), Rule::Dns);
    // In version 1 both DNS fields share row 1105, whose value is split and joined again; later
    // versions give the secondary address its own row.
    addField(control::kSecondaryDns, m_version == 1 ? keyFor(1105) : ownKey(kSecondaryDnsId),
             Rule::Dns);
    for (int k = 1; k <= kInputs; ++k) {
        addField(control::zoneA(k), keyFor(number(control::zoneA(k))), Rule::Text);
        addField(control::eventA(k), keyFor(number(control::eventA(k))), Rule::EventCode);
        addField(control::zoneB(k), keyFor(number(control::zoneB(k))), Rule::Text);
        addField(control::eventB(k), keyFor(number(control::eventB(k))), Rule::EventCode);
    }
    for (int k = 1; k <= kOutputs; ++k) {
        for (int f : {control::outputNumber(k), control::outputTimer(k), control::outputHidden(k)})
            addField(f, keyFor(number(f)), Rule::Text);
        // The second generation's zone row is the one with the first-generation number.
        addField(control::followNumber(k), keyFor(number(control::followNumber(k))), Rule::Follow);
    }

    for (auto& [id, f] : m_fields) {
        const std::string value = valueOf(f.key);
        switch (f.rule) {
            case Rule::Port: {
                const PortShown shown = portShown(value, m_version);
                f.text = shown.field;
                // In version 1 the port value also carries the UDP choice, so the box is set from
                // here. For later versions the condition stops the loop at once and
                // fillBoxesAndLists() sets the box.
                for (int n = 1; m_version == 1 && n <= kServers; ++n) {
                    if (id == control::port(n)) m_boxes[control::udp(n)] = shown.udp;
                }
                break;
            }
            case Rule::Period: {
                const PeriodShown shown = periodShown(value);
                f.text = shown.number;
                m_lists[control::kPeriodUnit] = static_cast<int>(shown.unit);
                break;
            }
            case Rule::Dns:
                if (m_version == 1) {
                    const DnsFields dns = dnsFieldsOf(value);
                    f.text = id == control::kPrimaryDns ? dns.primary : dns.secondary;
                } else {
                    f.text = value;
                }
                break;
            case Rule::Follow:
                break;  // below, with the follow kind
            default:
                // For the remaining rules it is the row's kind, not the rule, that picks the
                // display form, so a Rule::Key field whose row has another kind may show its raw
                // value.
                if (f.kind == editor_kind::kKey) {
                    f.text = keyFieldText(value);
                } else if (f.kind == editor_kind::kEventCode) {
                    f.text = eventCodeFieldText(value);
                } else {
                    f.text = value;
                }
                break;
        }
    }
    if (!m_lists.count(control::kPeriodUnit))
        m_lists[control::kPeriodUnit] = static_cast<int>(Unit::Minutes);
    for (int k = 1; k <= kOutputs; ++k) fillFollow(k);
}

// Must run after the follow field is registered, since it reads the key from the field's entry.
// The list position it sets is later used by followKindOf() as an index into followKinds(), so the
// numbers written here have to match that order for the generation.
void SettingsForm::fillFollow(int k) {
    Field& f = m_fields[control::followNumber(k)];
    if (m_version == 1) {
        const FollowShown shown = followShownV1(valueOf(f.key));
        f.text = shown.number;
        m_lists[control::followKind(k)] = static_cast<int>(shown.kind);
        return;
    }
    // Zone with an empty number; an event row with a value shows Event, a zone row with a value
    // shows Zone again.
    Follow kind = Follow::Zone;
    f.text.clear();
    if (const std::string event = valueOf(ownKey(followEventId(k))); !event.empty()) {
        kind = Follow::Event;
        f.text = event;
    }
    // Checked after the event so that the zone wins when both rows hold a value: event 1234 with
    // zone 5 shows Zone and 5.
    if (const std::string zone = valueOf(f.key); !zone.empty()) {
        kind = Follow::Zone;
        f.text = zone;
    }
    m_lists[control::followKind(k)] = kind == Follow::Event ? 1 : 0;
}

void SettingsForm::fillBoxesAndLists() {
    for (int k = 1; k <= kChannels; ++k)
        m_boxes[control::channel(k)] = ticksBox(valueOf(keyFor(kChannelBase + k)));
    for (int n = 1; n <= kServers; ++n) {
        // Version 1 is left out because fillFields() has already set its UDP boxes from the port
        // values; writing here would overwrite them.
        if (m_version != 1) m_boxes[control::udp(n)] = ticksBox(valueOf(ownKey(udpId(n))));
        m_boxes[control::aes(n)] = m_version != 1 && ticksBox(valueOf(ownKey(aesId(n))));
    }
    // Version 1 shows this box as always ticked, and applyEnabling() keeps it disabled, so click()
    // can't change it.
    m_boxes[control::kTelco] = m_version == 1 || ticksBox(valueOf(ownKey(kTelcoId)));
    m_boxes[control::kDhcp] = ticksBox(valueOf(keyFor(1101)));
    m_boxes[control::kWifi] = ticksBox(valueOf(keyFor(1201)));

    // A value without a list position gives a negative selection. Its raw text is kept for
    // unshownValue() until choose() picks a real entry, so that opening the form doesn't lose or
    // replace it.
    auto selectOrKeep = [this](int list, int position, const std::string& value) {
        m_lists[list] = position;
        if (position < 0) m_unshown[list] = value;
    };
    const std::string serial = valueOf(keyFor(2601));
    selectOrKeep(control::kSerialMode, serialModePosition(serial), serial);
    for (int k = 1; k <= kInputs; ++k) {
        const std::string value = valueOf(keyFor(control::inputBase(k) + 2));
        selectOrKeep(control::inputType(k), inputTypePosition(value, m_version), value);
    }
    for (int k = 1; k <= kOutputs; ++k) {
        const std::string value = valueOf(keyFor(control::outputBase(k) + 1));
        selectOrKeep(control::outputType(k), outputTypePosition(value, m_version), value);
    }
}

std::vector<int> SettingsForm::fields() const {
    std::vector<int> ids;
    for (const auto& [id, f] : m_fields) ids.push_back(id);
    return ids;
}

std::vector<int> SettingsForm::boxes() const {
    std::vector<int> ids;
    for (const auto& [id, b] : m_boxes) ids.push_back(id);
    return ids;
}

std::vector<int> SettingsForm::lists() const {
    std::vector<int> ids;
    for (const auto& [id, l] : m_lists) ids.push_back(id);
    return ids;
}

// The reference points into the field's entry: it follows later edits and must not be held across
// fill(), which clears the map.
const std::string& SettingsForm::text(int field) const {
    const auto it = m_fields.find(field);
    return it == m_fields.end() ? kEmpty : it->second.text;
}

bool SettingsForm::isTicked(int box) const {
    const auto it = m_boxes.find(box);
    return it != m_boxes.end() && it->second;
}

int SettingsForm::selected(int list) const {
    const auto it = m_lists.find(list);
    return it == m_lists.end() ? -1 : it->second;
}

std::string SettingsForm::unshownValue(int list) const {
    const auto it = m_unshown.find(list);
    return it == m_unshown.end() ? std::string() : it->second;
}

// Only controls handled by applyEnabling() have an entry; any other id counts as enabled.
bool SettingsForm::isEnabled(int control) const {
    const auto it = m_disabled.find(control);
    return it == m_disabled.end() || !it->second;
}

// The field's entry was built from the zone row, so its length would be wrong while an event is
// chosen; the limit then comes from the event row, or is 0 without one.
int SettingsForm::maxLength(int field) const {
    // The second generation's follow event is a four-digit code in a row of its own.
    const int k = outputOfFollow(field);
    if (k > 0 && m_version != 1 && followKindOf(k) == Follow::Event) {
        const PageRow* event = row(ownKey(followEventId(k)));
        return event && event->maxLength > 1 ? event->maxLength : 0;
    }
    const auto it = m_fields.find(field);
    return it == m_fields.end() ? 0 : it->second.maxLength;
}

// The first match decides. SSID and DNS fields have a fixed filter whatever kind their row has,
// later-generation follow fields go by the chosen follow kind, and only then does the row's kind
// count. A version 1 follow field therefore uses its row's kind.
FieldFilter SettingsForm::filter(int field) const {
    if (field == control::kSsid) return FieldFilter::HostName;
    if (field == control::kPrimaryDns || field == control::kSecondaryDns) return FieldFilter::Ip;
    const int k = outputOfFollow(field);
    if (k > 0 && m_version != 1)
        return followKindOf(k) == Follow::Event ? FieldFilter::EventCode : FieldFilter::Digits;
    const auto it = m_fields.find(field);
    if (it == m_fields.end()) return FieldFilter::None;
    switch (it->second.kind) {
        case editor_kind::kNumber:
        case editor_kind::kPort:
            return FieldFilter::Digits;
        case editor_kind::kHexCode:
            return FieldFilter::Hex;
        case editor_kind::kIpAddress:
            return FieldFilter::Ip;
        case editor_kind::kHostOrIp:
            return FieldFilter::HostOrIp;
        case editor_kind::kHostName:
            return FieldFilter::HostName;
        case editor_kind::kEventCode:
            return FieldFilter::EventCode;
        default:
            return FieldFilter::None;
    }
}

bool SettingsForm::isUpperCase(int field) const {
    for (int n = 1; n <= kServers; ++n) {
        if (field == control::account(n)) return true;
    }
    return false;
}

ParameterKey SettingsForm::keyOf(int field) const {
    const auto it = m_fields.find(field);
    if (it == m_fields.end() || !row(it->second.key)) return {};
    return it->second.key;
}

// A server is in use as soon as one of its three links, Ethernet, WiFi or modem, is ticked.
bool SettingsForm::serverRowEnabled(int n) const {
    return isTicked(control::channel(channelOf(n, Link::Ethernet))) ||
           isTicked(control::channel(channelOf(n, Link::WiFi))) ||
           isTicked(control::channel(channelOf(n, Link::Modem)));
}

bool SettingsForm::anyChannelTicked() const {
    for (int k = 1; k <= kChannels; ++k) {
        if (isTicked(control::channel(k))) return true;
    }
    return false;
}

// Channels count from 1 and the array from 0, so channel 1 lands at index 0; m_names uses the same
// shift.
ChannelTicks SettingsForm::ticks() const {
    ChannelTicks t{};
    for (int k = 1; k <= kChannels; ++k)
        t[static_cast<std::size_t>(k - 1)] = isTicked(control::channel(k));
    return t;
}

// Recomputes every flag it handles from the current ticks and selections, so it has to run after
// each change to them. click() and choose() rely on the result to ignore disabled controls.
void SettingsForm::applyEnabling() {
    for (int n = 1; n <= kServers; ++n) {
        const bool on = serverRowEnabled(n);
        for (int c : {control::host(n), control::port(n), control::account(n), control::key(n),
                      control::udp(n), control::aes(n)})
            m_disabled[c] = !on;
    }
    // With DHCP on, the address fields, including both DNS fields, are disabled, so the sense is
    // the reverse of the WiFi box below.
    const bool dhcp = isTicked(control::kDhcp);
    for (int c : {control::kStaticIp, control::kNetmask, control::kGateway, control::kPrimaryDns,
                  control::kSecondaryDns})
        m_disabled[c] = dhcp;
    const bool wifi = isTicked(control::kWifi);
    m_disabled[control::kSsid] = !wifi;
    m_disabled[control::kWifiPassword] = !wifi;
    for (int k = 1; k <= kInputs; ++k) {
        const int type = selected(control::inputType(k));
        const bool a = type != kDisabledType;
        // The first zone and event pair is open for every type but the disabled one; the second
        // pair only for types that double the zone.
        const bool b = inputTypeDoublesZone(type);
        m_disabled[control::zoneA(k)] = !a;
        m_disabled[control::eventA(k)] = !a;
        m_disabled[control::zoneB(k)] = !b;
        m_disabled[control::eventB(k)] = !b;
    }
    for (int k = 1; k <= kOutputs; ++k) {
        const bool on = selected(control::outputType(k)) != kDisabledType;
        for (int c : {control::outputNumber(k), control::outputTimer(k), control::outputHidden(k),
                      control::followNumber(k), control::followKind(k)})
            m_disabled[c] = !on;
    }
    m_disabled[control::kTelco] = m_version == 1;
}

// Disabled comes before everything else, so an empty field of an unused server isn't marked as
// missing.
FieldColour SettingsForm::colour(int field) const {
    if (!isEnabled(field)) return FieldColour::Disabled;
    const bool empty = text(field).empty();
    for (int n = 1; n <= kServers; ++n) {
        if (field == control::account(n) || field == control::host(n) || field == control::port(n))
            return empty ? FieldColour::Missing : FieldColour::Normal;
        if (field == control::key(n)) {
            // Outside version 1 a filled key still counts as weak while the server's AES box is
            // unticked; version 1 has no such choice, so only an empty key is weak there.
            const bool weak = empty || (m_version != 1 && !isTicked(control::aes(n)));
            return weak ? FieldColour::Weak : FieldColour::Normal;
        }
    }
    if (field == control::kSsid || field == control::kWifiPassword || field == control::kTestCode)
        return empty ? FieldColour::Missing : FieldColour::Normal;
    bool modem = false;
    for (int n = 1; n <= kServers; ++n)
        modem = modem || isTicked(control::channel(channelOf(n, Link::Modem)));
    // An empty APN matters only when some server uses the modem. Outside version 1 an APN known
    // from the SIM data softens Missing to Weak, and hint() offers that same text.
    if (field == control::kApn1 && empty && modem)
        return m_version != 1 && !m_sims.apn1.empty() ? FieldColour::Weak : FieldColour::Missing;
    // The second APN is asked for only when the second SIM's number starts with a digit, which is
    // taken as the sign that this SIM is there.
    if (field == control::kApn2 && empty && modem && startsWithDigit(m_sims.sim2Number))
        return m_version != 1 && !m_sims.apn2.empty() ? FieldColour::Weak : FieldColour::Missing;
    return FieldColour::Normal;
}

std::string SettingsForm::hint(int field) const {
    if (m_version == 1 || !text(field).empty()) return {};
    if (field == control::kApn1) return m_sims.apn1;
    if (field == control::kApn2) return m_sims.apn2;
    return {};
}

std::string SettingsForm::tooltip(ReportingOrder order) const {
    if (order == ReportingOrder::Expert) return m_expertTooltip;
    return orderTooltip(order, ticks(), m_names, m_version);
}

// Does nothing outside the Expert order, so the last expert text survives while another order is
// chosen and tooltip() can still show it. It reads m_paths and so must run after storePaths().
void SettingsForm::refreshExpertTooltip() {
    if (m_order == ReportingOrder::Expert)
        m_expertTooltip = expertTooltip(m_paths, m_names, m_version);
}

// Returns 0 for a field that is no follow field; callers test for k > 0 before using it as an
// output number.
int SettingsForm::outputOfFollow(int field) const {
    for (int k = 1; k <= kOutputs; ++k) {
        if (field == control::followNumber(k)) return k;
    }
    return 0;
}

// An unset or out-of-range list position falls back to Zone, so callers always get a usable kind.
Follow SettingsForm::followKindOf(int k) const {
    const std::vector<Follow> kinds = followKinds(m_version);
    const int index = selected(control::followKind(k));
    return index >= 0 && index < static_cast<int>(kinds.size())
               ? kinds[static_cast<std::size_t>(index)]
               : Follow::Zone;
}

bool SettingsForm::opensPicker(int field) const {
    if (field == control::kTestCode) return true;
    for (int k = 1; k <= kInputs; ++k) {
        if (field == control::eventA(k) || field == control::eventB(k)) return true;
    }
    const int k = outputOfFollow(field);
    return k > 0 && followKindOf(k) == Follow::Event;
}

// threeDigit becomes true only for a version 1 follow field, whose event code shares the field's
// own row. Other fields return their own key, which is empty when the row is missing.
ParameterKey SettingsForm::pickerKey(int field, bool& threeDigit) const {
    threeDigit = false;
    const int k = outputOfFollow(field);
    if (k == 0) return keyOf(field);
    // The second generation keeps the follow event in a row of its own, as a four-digit code.
    if (m_version != 1) return ownKey(followEventId(k));
    threeDigit = true;
    return keyOf(field);
}

// Leaves the baseline alone; the difference between the two is what makes leave() store the text.
void SettingsForm::typed(int field, std::string text) {
    const auto it = m_fields.find(field);
    if (it != m_fields.end()) it->second.text = std::move(text);
}

// Returns false only for an incomplete event code, which stops the store. A number or hex code
// that had to be adjusted asks for the focus too, but returns true, so the adjusted text is
// stored.
bool SettingsForm::runLeavingCheck(int field, FormEffects& effects) {
    Field& f = m_fields[field];
    const int k = outputOfFollow(field);
    if (k > 0 && followKindOf(k) == Follow::Event) {
        const bool threeDigit = m_version == 1;
        if (isIncompleteEventCode(f.text, threeDigit)) {
            effects.message = threeDigit ? kThreeDigitCodeText : kFourDigitCodeText;
            effects.refocus = true;
            effects.focusField = field;
            return false;
        }
        return true;
    }
    // Outside version 1 a follow field that gets this far holds a zone, so it is checked as a
    // number whatever kind its row has.
    const int kind = k > 0 && m_version != 1 ? editor_kind::kNumber : f.kind;
    switch (kind) {
        case editor_kind::kNumber: {
            // Two zero limits mean that no range is set; without this test the text would be
            // checked against the range 0 to 0.
            if (f.minValue == 0 && f.maxValue == 0) break;
            const FilterResult r = filterRange(f.text, f.minValue, f.maxValue);
            if (r.changed) {
                f.text = r.text;
                effects.refocus = true;
                effects.focusField = field;
            }
            break;
        }
        case editor_kind::kHexCode: {
            const std::string widened = hexCodeOnLeave(f.text);
            if (widened != f.text) {
                f.text = widened;
                effects.refocus = true;
                effects.focusField = field;
            }
            break;
        }
        case editor_kind::kEventCode:
            if (isIncompleteEventCode(f.text, false)) {
                effects.message = kFourDigitCodeText;
                effects.refocus = true;
                effects.focusField = field;
                return false;
            }
            break;
        default:
            break;
    }
    return true;
}

// An unchanged field is neither checked nor stored. After a failed check the baseline stays as it
// was, so the next attempt to leave runs the check again.
FormEffects SettingsForm::leave(int field) {
    FormEffects effects;
    const auto it = m_fields.find(field);
    if (it == m_fields.end() || it->second.text == it->second.baseline) return effects;
    if (!runLeavingCheck(field, effects)) return effects;
    storeField(field, effects);
    return effects;
}

// Called on leaving a field, after a pick and when the period unit changes, so it doesn't test for
// a change itself. A key without a row adds no store, yet the baseline still moves to the current
// text.
void SettingsForm::storeField(int field, FormEffects& effects) {
    Field& f = m_fields[field];
    auto store = [&](ParameterKey key, StoreValue value) {
        if (row(key)) effects.stores.push_back({key, std::move(value)});
    };
    switch (f.rule) {
        case Rule::Text:
            store(f.key, fieldValue(f.text));
            break;
        case Rule::EventCode:
            store(f.key, eventFieldValue(f.text));
            break;
        case Rule::Port: {
            // Finds the server that owns this port field, because portValue() needs that server's
            // UDP tick. The loop ends at the last server at the latest.
            int n = 1;
            while (n < kServers && control::port(n) != field) ++n;
            store(f.key, StoreValue::of(portValue(f.text, isTicked(control::udp(n)), m_version)));
            break;
        }
        case Rule::Key: {
            const StoredValue v = keyRuleValue(f.text, m_version);
            // With the default the typed text stays in the field; otherwise the field is rewritten
            // from the value being stored, so both show the same key.
            if (v.useDefault) {
                store(f.key, StoreValue::byDefault());
            } else {
                store(f.key, StoreValue::of(v.text));
                f.text = keyFieldText(v.text);
            }
            break;
        }
        case Rule::Dns:
            // One version 1 store covers both addresses, so both baselines move; otherwise leaving
            // the other field would store the same row again. In later versions an emptied field
            // adds no store and the row keeps its value.
            if (m_version == 1) {
                store(f.key, dnsValue(text(control::kPrimaryDns), text(control::kSecondaryDns)));
                m_fields[control::kPrimaryDns].baseline = text(control::kPrimaryDns);
                m_fields[control::kSecondaryDns].baseline = text(control::kSecondaryDns);
            } else if (!f.text.empty()) {
                store(f.key, StoreValue::of(f.text));
            }
            break;
        case Rule::Period: {
            // Number and unit form one stored value, which is why choose() comes here as well when
            // only the unit changes. The number shown may be altered on the way.
            const PeriodStore p =
                periodStore(f.text, static_cast<Unit>(selected(control::kPeriodUnit)));
            f.text = p.shownNumber;
            store(f.key, StoreValue::of(p.value));
            break;
        }
        case Rule::Follow:
            storeFollow(outputOfFollow(field), effects);
            break;
    }
    f.baseline = f.text;
}

void SettingsForm::storeFollow(int k, FormEffects& effects) {
    const Field& f = m_fields[control::followNumber(k)];
    auto store = [&](ParameterKey key, StoreValue value) {
        if (row(key)) effects.stores.push_back({key, std::move(value)});
    };
    const Follow kind = followKindOf(k);
    if (m_version == 1) {
        store(f.key, followValueV1(kind, f.text));
        return;
    }
    const ParameterKey zone = f.key;
    const ParameterKey event = ownKey(followEventId(k));
    // The row of the kind not chosen is set to null first. If an old zone value stayed behind,
    // fillFollow() would show it in place of the event at the next fill.
    store(kind == Follow::Event ? zone : event, StoreValue::null());
    store(kind == Follow::Event ? event : zone, fieldValue(f.text));
}

// Adds a store only for paths that differ: if just the third one changed, one store results.
// m_paths moves along only where a row exists, so it keeps matching what has been handed out for
// storing.
void SettingsForm::storePaths(const PathTexts& paths, FormEffects& effects) {
    for (int p = 0; p < kPaths; ++p) {
        std::string& stored = m_paths[static_cast<std::size_t>(p)];
        const std::string& path = paths[static_cast<std::size_t>(p)];
        if (path == stored) continue;
        const ParameterKey key = keyFor(kPathBase + 1 + p);
        if (!row(key)) continue;
        effects.stores.push_back({key, StoreValue::of(path)});
        stored = path;
    }
}

FormEffects SettingsForm::click(int box, bool ticked) {
    FormEffects effects;
    if (!m_boxes.count(box) || !isEnabled(box)) return effects;
    auto store = [&](ParameterKey key, StoreValue value) {
        if (row(key)) effects.stores.push_back({key, std::move(value)});
    };
    std::array<bool, kServers + 1> wasEnabled{};
    // Must be noted before the tick changes; afterwards a server that has just come into use
    // couldn't be told from one already in use. The extra element lets server numbers from 1 serve
    // as indexes.
    for (int n = 1; n <= kServers; ++n)
        wasEnabled[static_cast<std::size_t>(n)] = serverRowEnabled(n);
    m_boxes[box] = ticked;

    for (int k = 1; k <= kChannels; ++k) {
        if (box != control::channel(k)) continue;
        store(keyFor(kChannelBase + k), channelBoxValue(k, ticked, m_version));
        // The other orders compute their paths from the ticks, so a changed tick means new paths.
        // Expert paths are left as they are.
        if (m_order != ReportingOrder::Expert)
            storePaths(computePaths(m_order, ticks(), m_version), effects);
        refreshExpertTooltip();
        applyEnabling();
        // A server row that comes into use takes server 1's account when it has none.
        for (int n = 2; n <= kServers; ++n) {
            Field& account = m_fields[control::account(n)];
            if (wasEnabled[static_cast<std::size_t>(n)] || !serverRowEnabled(n) ||
                !account.text.empty())
                continue;
            account.text = text(control::account(1));
            // The baseline moves with the copied account so that leaving the field doesn't store
            // it twice. If server 1 has 1234 and server 2 is empty, ticking server 2's first link
            // fills in 1234 and adds one store.
            account.baseline = account.text;
            if (!account.text.empty()) store(account.key, StoreValue::of(account.text));
        }
        return effects;
    }
    for (int n = 1; n <= kServers; ++n) {
        if (box == control::udp(n)) {
            if (m_version == 1) {
                Field& port = m_fields[control::port(n)];
                // The UDP choice has no row of its own in version 1, so the whole port value is
                // stored again. This includes port text typed but not yet left, hence the new
                // baseline.
                store(port.key, StoreValue::of(portValue(port.text, ticked, 1)));
                port.baseline = port.text;
            } else {
                store(ownKey(udpId(n)), StoreValue::of(boxValue(ticked)));
            }
        } else if (box == control::aes(n)) {
            store(ownKey(aesId(n)), StoreValue::of(boxValue(ticked)));
        }
    }
    if (box == control::kTelco) store(ownKey(kTelcoId), StoreValue::of(boxValue(ticked)));
    if (box == control::kDhcp) store(keyFor(1101), StoreValue::of(boxValue(ticked)));
    if (box == control::kWifi) store(keyFor(1201), StoreValue::of(boxValue(ticked)));
    applyEnabling();
    return effects;
}

// Choosing the current entry again does nothing. A list showing an unlisted value has a negative
// selection, so its first valid choice always goes through.
FormEffects SettingsForm::choose(int list, int index) {
    FormEffects effects;
    if (!m_lists.count(list) || !isEnabled(list) || index < 0 || selected(list) == index)
        return effects;
    auto store = [&](ParameterKey key, StoreValue value) {
        if (row(key)) effects.stores.push_back({key, std::move(value)});
    };
    // Has to come before the stores: storeField() and storeFollow() read the new selection back
    // from m_lists.
    m_lists[list] = index;
    m_unshown.erase(list);
    if (list == control::kSerialMode) {
        store(keyFor(2601), StoreValue::of(serialModeValue(index)));
    } else if (list == control::kPeriodUnit) {
        storeField(control::kTestPeriod, effects);
    }
    for (int k = 1; k <= kInputs; ++k) {
        if (list != control::inputType(k)) continue;
        const int base = control::inputBase(k);
        // Version 1 also keeps whether the input is used in a row of its own, so both rows are
        // stored together to stay in step.
        if (m_version == 1) store(keyFor(base + 1), StoreValue::of(boxValue(inputTypeUsed(index))));
        store(keyFor(base + 2), StoreValue::of(inputTypeValue(index, m_version)));
    }
    for (int k = 1; k <= kOutputs; ++k) {
        if (list == control::outputType(k)) {
            store(keyFor(control::outputBase(k) + 1),
                  StoreValue::of(outputTypeValue(index, m_version)));
        } else if (list == control::followKind(k)) {
            effects.refocus = true;
            effects.focusField = control::followNumber(k);
            // The text already in the field is stored under the new kind, without a leaving check,
            // and the focus moves there so it can be corrected. storeFollow() doesn't touch the
            // baseline, so that is done here.
            storeFollow(k, effects);
            m_fields[control::followNumber(k)].baseline = text(control::followNumber(k));
        }
    }
    applyEnabling();
    return effects;
}

// Switching to Expert adds no stores: the paths of the previous order stay as the starting point.
// Any other order replaces those that differ from its computed ones.
FormEffects SettingsForm::chooseOrder(ReportingOrder order) {
    FormEffects effects;
    if (order == m_order) return effects;
    m_order = order;
    if (order != ReportingOrder::Expert)
        storePaths(computePaths(order, ticks(), m_version), effects);
    return effects;
}

// Stores at once, without the leaving check and even when the code is unchanged. In a version 1
// follow field the code 0 empties the text.
FormEffects SettingsForm::picked(int field, const std::string& code) {
    FormEffects effects;
    const auto it = m_fields.find(field);
    if (it == m_fields.end()) return effects;
    // The follow number of the first generation takes the three digits as they are.
    it->second.text = outputOfFollow(field) > 0 && m_version == 1 ? (code == "0" ? "" : code)
                                                                  : eventCodeFieldText(code);
    storeField(field, effects);
    return effects;
}

}  // namespace ostrel::settings
