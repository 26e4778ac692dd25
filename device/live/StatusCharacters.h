#pragma once
// The one-character-per-element codes of the status texts, and the input/output strings
// that use them. Each function sets states of the live status record; none reads outside its
// text.
#include "device/live/LiveStatusRecord.h"

#include <span>
#include <string_view>

namespace ostrel {

// '1' 1, '0' 0, '*' 2, 'N' 3, '-' -1; any other character keeps `old` ("TOOL>" lines).
int toolLineState(char c, int old);
// The same table, any other character 0 (the answers to "repstat").
int repstatState(char c);

// One character per element, from the first, as far as both reach.
void setToolLineStates(std::span<int> states, std::string_view chars);
void setRepstatStates(std::span<int> states, std::string_view chars);
// Channel characters in "TOOL>CHN|" order: 1-4 Ethernet, 5-8 Modem, 9-12 WiFi.
void setChannelStates(LiveStatusRecord& r, std::string_view chars, bool repstat);

// The input/output string of "TOOL>IOS|" and "iostat": four or eight inputs, '/', two
// outputs, '/', tamper, then a carriage return or the end. Inputs and outputs become -1
// first; false (and nothing more) for a string of another shape.
bool parseInputOutputString(std::string_view text, LiveStatusRecord& r);
// The expansion string of "TOOL>EXT|" and "xiostat": expansion inputs, '/', outputs. Every
// expansion state becomes -1 first; nothing more without a '/'.
void parseExpansionString(std::string_view text, LiveStatusRecord& r);
// The first-generation "I/O" item: groups separated by '/' or ';' in the order inputs,
// outputs, expansion inputs, expansion outputs.
void parseInputOutputItem(std::string_view value, LiveStatusRecord& r);
// The cloud input/output string: tamper after the second '/', then inputs, with ';' and '/'
// moving between the groups.
void parseCloudInputOutputString(std::string_view text, LiveStatusRecord& r);

// Input characters: '0' 1, '1' 0, 'T' 2, '*' 3; output characters: '0'/'2' off, '1'/'3' on.
// Any other character keeps `old`.
int inputState(char c, int old);
int outputState(char c, int old);

}  // namespace ostrel
