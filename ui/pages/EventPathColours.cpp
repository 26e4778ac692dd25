/*
 * Chooses a path cell's background; the acknowledgement is tested first, so a cell that holds text
 * keeps its colour whatever state its path is in.
 */
#include "EventPathColours.h"

#include "StatusLook.h"

namespace ostrel::ui {
namespace {

constexpr int kCadetBlue = 0x5F9EA0;
constexpr int kWhite = 0xFFFFFF;
constexpr int kLightCoral = 0xF08080;
constexpr int kPaleGoldenRod = 0xEEE8AA;

}  // namespace

int pathCellBackground(bool acknowledged, int pathState) {
    if (acknowledged) return kCadetBlue;
    switch (pathState) {
        case indicator_state::kNone:
            return kWhite;
        case indicator_state::kError:
            return kLightCoral;
        default:
            return kPaleGoldenRod;
    }
}

}  // namespace ostrel::ui
