#pragma once
// Whether a window can be shown at all: a platform plugin chosen by the user (offscreen, ...),
// an X display or a Wayland display. Without one Qt aborts, so the programs ask first.
namespace ostrel::ui {

inline bool hasGraphicalSession(const char* platform, const char* display, const char* wayland) {
    if (platform && *platform) return true;
    return (display && *display) || (wayland && *wayland);
}

}  // namespace ostrel::ui
