#include "StatusCharacters.h"

#include <algorithm>

namespace ostrel {
namespace {

using namespace live_state;

int tableState(char c, int other) {
    switch (c) {
        case '1':
            return kOk;
        case '0':
            return kError;
        case '*':
            return kWarning;
        case 'N':
            return kNoNetwork;
        case '-':
            return kNone;
        default:
            return other;
    }
}

// Expansion inputs: '0' 0, '1' 1, 'T' 2, anything else -1 (unlike the device's own inputs).
int expansionInputState(char c) {
    switch (c) {
        case '0':
            return kError;
        case '1':
            return kOk;
        case 'T':
            return kWarning;
        default:
            return kNone;
    }
}

int expansionOutputState(char c) {
    return outputState(c, kNone);
}

template <typename Rule>
void setEach(std::span<int> states, std::string_view chars, Rule rule) {
    const std::size_t n = std::min(states.size(), chars.size());
    for (std::size_t i = 0; i < n; ++i) states[i] = rule(chars[i], states[i]);
}

// Characters into a group, position by position; positions beyond the group are ignored.
template <typename Rule>
void setGroup(std::span<int> group, std::size_t position, char c, Rule rule) {
    if (position < group.size()) group[position] = rule(c, group[position]);
}

}  // namespace

int toolLineState(char c, int old) {
    return tableState(c, old);
}

int repstatState(char c) {
    return tableState(c, kError);
}

int inputState(char c, int old) {
    switch (c) {
        case '0':
            return kOk;
        case '1':
            return kError;
        case 'T':
            return kWarning;
        case '*':
            return kNoNetwork;
        default:
            return old;
    }
}

int outputState(char c, int old) {
    if (c == '0' || c == '2') return kOutputOff;
    if (c == '1' || c == '3') return kOutputOn;
    return old;
}

void setToolLineStates(std::span<int> states, std::string_view chars) {
    setEach(states, chars, toolLineState);
}

void setRepstatStates(std::span<int> states, std::string_view chars) {
    setEach(states, chars, [](char c, int) { return repstatState(c); });
}

void setChannelStates(LiveStatusRecord& r, std::string_view chars, bool repstat) {
    // The device lists Modem before WiFi; the record keeps WiFi before Modem.
    constexpr CloudMedium kOrder[] = {CloudMedium::Ethernet, CloudMedium::Modem, CloudMedium::Wifi};
    for (std::size_t i = 0; i < chars.size() && i < 12; ++i) {
        int& state = r.channels[static_cast<std::size_t>(
            LiveStatusRecord::channelIndex(kOrder[i / 4], static_cast<int>(i % 4)))];
        state = repstat ? repstatState(chars[i]) : toolLineState(chars[i], state);
    }
}

bool parseInputOutputString(std::string_view text, LiveStatusRecord& r) {
    r.inputs.fill(kNone);
    r.outputs.fill(kNone);
    std::size_t inputs = 0;
    if (text.size() >= 9 && text[4] == '/' && text[7] == '/')
        inputs = 4;
    else if (text.size() >= 13 && text[8] == '/' && text[11] == '/')
        inputs = 8;
    if (inputs == 0) return false;
    const std::size_t tamper = inputs + 4;
    if (text.size() > tamper + 1 && text[tamper + 1] != '\r') return false;
    for (std::size_t i = 0; i < inputs; ++i) r.inputs[i] = inputState(text[i], r.inputs[i]);
    for (std::size_t i = 0; i < 2; ++i)
        r.outputs[i] = outputState(text[inputs + 1 + i], r.outputs[i]);
    if (text[tamper] == '0')
        r.tamperState = kOk;
    else if (text[tamper] == '1')
        r.tamperState = kError;
    return true;
}

void parseExpansionString(std::string_view text, LiveStatusRecord& r) {
    r.expansionInputs.fill(kNone);
    r.expansionOutputs.fill(kNone);
    const std::size_t slash = text.find('/');
    if (slash == std::string_view::npos) return;
    for (std::size_t i = 0; i < slash && i < r.expansionInputs.size(); ++i)
        r.expansionInputs[i] = expansionInputState(text[i]);
    std::string_view outputs = text.substr(slash + 1);
    outputs = outputs.substr(0, outputs.find('\r'));
    for (std::size_t i = 0; i < outputs.size() && i < r.expansionOutputs.size(); ++i)
        r.expansionOutputs[i] = expansionOutputState(outputs[i]);
}

void parseInputOutputItem(std::string_view value, LiveStatusRecord& r) {
    std::span<int> groups[] = {r.inputs, r.outputs, r.expansionInputs, r.expansionOutputs};
    std::size_t group = 0;
    std::size_t position = 0;
    for (char c : value) {
        if (c == '/' || c == ';') {
            if (++group == std::size(groups)) return;
            position = 0;
            continue;
        }
        if (group == 0 || group == 2)
            setGroup(groups[group], position, c, inputState);
        else
            setGroup(groups[group], position, c, outputState);
        ++position;
    }
}

void parseCloudInputOutputString(std::string_view text, LiveStatusRecord& r) {
    const std::size_t first = text.find('/');
    const std::size_t second = first == std::string_view::npos ? first : text.find('/', first + 1);
    if (second != std::string_view::npos) {
        const char t = second + 1 < text.size() ? text[second + 1] : '\0';
        r.tamperState = t == '0' ? kOk : t == '1' ? kError : kNone;
        text = text.substr(0, second);
    } else {
        r.tamperState = kNone;
    }
    enum class Group { Inputs, ExpansionInputs, Outputs, ExpansionOutputs } group = Group::Inputs;
    std::size_t position = 0;
    for (char c : text) {
        Group next = group;
        if (c == ';' && group == Group::Inputs)
            next = Group::ExpansionInputs;
        else if (c == '/' && (group == Group::Inputs || group == Group::ExpansionInputs))
            next = Group::Outputs;
        else if (c == ';' && group == Group::Outputs)
            next = Group::ExpansionOutputs;
        if (next != group || c == ';' || c == '/') {
            group = next;
            position = 0;
            continue;
        }
        switch (group) {
            case Group::Inputs:
                setGroup(r.inputs, position, c, inputState);
                break;
            case Group::ExpansionInputs:
                setGroup(r.expansionInputs, position, c, inputState);
                break;
            case Group::Outputs:
                setGroup(r.outputs, position, c, outputState);
                break;
            case Group::ExpansionOutputs:
                setGroup(r.expansionOutputs, position, c, outputState);
                break;
        }
        ++position;
    }
}

}  // namespace ostrel
