/*
 * Maps state codes to colours and to two sets of words. stateMeaning serves an indicator's own
 * tooltip and description, while stateToolTip gives the page shorter wording for paths, servers
 * and channels. The functions keep no state, and unknown codes fall through to a default.
 */
#include "StatusLook.h"

namespace ostrel::ui {
namespace {

constexpr int kWhite = 0xFFFFFF;
constexpr int kBlack = 0x000000;
constexpr int kDimGray = 0x696969;
constexpr int kGainsboro = 0xDCDCDC;
constexpr int kLightCoral = 0xF08080;
constexpr int kCadetBlue = 0x5F9EA0;
constexpr int kPaleGoldenRod = 0xEEE8AA;
constexpr int kPlum = 0xDDA0DD;
constexpr int kSkyBlue = 0x87CEEB;
constexpr int kMediumBlue = 0x0000CD;

}  // namespace

StateLook stateLook(int state) {
    using namespace indicator_state;
    switch (state) {
        case kError:
            return {kWhite, kLightCoral};
        case kOk:
            return {kWhite, kCadetBlue};
        case kWarning:
            return {kBlack, kPaleGoldenRod};
        case kInputStar:
            return {kBlack, kPlum};
        case kOutputOff:
            return {kBlack, kSkyBlue};
        case kOutputOn:
            return {kWhite, kMediumBlue};
        case kNoValueYet:
            // The negative marker is not a colour: StatusIndicator replaces it with the text
            // colour of its palette.
            return {StateLook::kDefaultText, kWhite};
        // kNone ends up here as well, so an absent value and an unknown code look the same.
        default:
            return {kDimGray, kGainsboro};
    }
}

QString stateMeaning(int state) {
    using namespace indicator_state;
    switch (state) {
        case kError:
            return QStringLiteral("Error or active");
        case kOk:
            return QStringLiteral("OK");
        case kWarning:
            return QStringLiteral("Warning or not tested");
        case kInputStar:
            return QStringLiteral("No network");
        case kOutputOff:
            return QStringLiteral("Off");
        case kOutputOn:
            return QStringLiteral("On");
        // kNone and kNoValueYet share this text. describeState uses it for their description but
        // gives them no tooltip.
        default:
            return QStringLiteral("No value");
    }
}

// Says "Error" where stateMeaning says "Error or active". The output states 4 and 5 give an empty
// string here, as does kNone.
QString stateToolTip(int state) {
    using namespace indicator_state;
    switch (state) {
        case kOk:
            return QStringLiteral("OK");
        case kError:
            return QStringLiteral("Error");
        case kWarning:
            return QStringLiteral("Not tested");
        case kInputStar:
            return QStringLiteral("No network");
        default:
            return {};
    }
}

}  // namespace ostrel::ui
