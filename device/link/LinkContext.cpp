#include "LinkContext.h"

#include "device/link/StatusAnswerGuard.h"
#include "device/link/VersionDetector.h"

namespace ostrel {

void LinkContext::statusRequested() const {
    if (statusGuard) statusGuard->arm();
}

void LinkContext::statusAnswered() const {
    if (statusGuard) statusGuard->answered();
}

void LinkContext::identifyAfter(int delayMs) const {
    if (identification) identification->identifyAfter(delayMs);
}

void LinkContext::cancelIdentification() const {
    if (identification) identification->cancelIdentification();
}

}  // namespace ostrel
