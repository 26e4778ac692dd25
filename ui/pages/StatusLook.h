#pragma once
// How a state code of the live status is drawn: the text and background colours of an
// indicator field, and the tooltip of a path, server or channel indicator.
#include <QString>

namespace ostrel::ui {

namespace indicator_state {
inline constexpr int kNone = -1;  // no value, not present or not active
inline constexpr int kError = 0;  // error, fault, input active
inline constexpr int kOk = 1;     // OK, connected, selected
inline constexpr int kWarning = 2;
inline constexpr int kInputStar = 3;  // input "*"; for paths and channels "no network"
inline constexpr int kOutputOff = 4;
inline constexpr int kOutputOn = 5;
inline constexpr int kNoValueYet = 100;  // power and clock only
}  // namespace indicator_state

// Colours are 0xRRGGBB; kDefaultText means the page's own text colour.
struct StateLook {
    static constexpr int kDefaultText = -1;
    int text = 0;
    int background = 0;
};

// A state without a look of its own is drawn as "no value".
StateLook stateLook(int state);

// What the colours of a state say, as text for assistive technology and for the tooltip of an
// indicator that has none of its own: "Error or active" (0), "OK" (1) ... "No value" otherwise.
QString stateMeaning(int state);

// "OK" (1), "Error" (0), "Not tested" (2), "No network" (3), empty for any other state.
QString stateToolTip(int state);

}  // namespace ostrel::ui
