/*
 * Holds a flag that says whether the bottom line is reserved, and keeps an application-wide event
 * filter installed exactly while it is set. Every change of the flag goes through shown().
 */
#include "LastingNotice.h"

#include <QCoreApplication>
#include <QEvent>

namespace ostrel::ui {

LastingNotice::LastingNotice(QObject* parent) : QObject(parent) {}

LastingNotice::~LastingNotice() {
    release();
}

// A new kind of outcome has to be listed here, or the next line replaces it.
bool LastingNotice::lasts(StatusEvent event) {
    switch (event) {
        case StatusEvent::FirmwareSucceeded:
        case StatusEvent::FirmwareFailed:
        case StatusEvent::FirmwareUnchanged:
        case StatusEvent::FirmwareLinkLost:
        case StatusEvent::FirmwareConversionFailed:
        case StatusEvent::FirmwareDriveNotMounted:
        case StatusEvent::FirmwareCopyFailed:
        case StatusEvent::FirmwareNotBack:
            return true;
        default:
            return false;
    }
}

void LastingNotice::shown(std::optional<StatusEvent> event) {
    const bool hold = event && lasts(*event);
    // Without a change there is nothing to install or remove.
    if (hold == m_held) return;
    m_held = hold;
    // The program's input is watched only while a notice is held.
    if (QCoreApplication* app = QCoreApplication::instance()) {
        if (hold)
            app->installEventFilter(this);
        else
            app->removeEventFilter(this);
    }
}

void LastingNotice::release() {
    shown(std::nullopt);
}

bool LastingNotice::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::KeyPress:
        case QEvent::TouchBegin:
            // The event is passed on below, so the click or key that ends the notice still does
            // its own job.
            release();
            break;
        default:
            break;
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace ostrel::ui
