/*
 * Turns a field's colour class into a phrase. The colour decides between the missing and the weak
 * wording, the control number picks the phrase within it, and the field's name goes in front if
 * there is one. Normal and disabled fields yield an empty string.
 */
#include "FieldColourMeaning.h"

namespace ostrel::ui {
namespace {

namespace c = settings::control;

// Servers count from 1 and each has a key control of its own, so the number is compared with each
// in turn.
bool isServerKey(int control) {
    for (int n = 1; n <= settings::kServers; ++n)
        if (control == c::key(n)) return true;
    return false;
}

QString missingMeaning(int control) {
    if (control == c::kApn1) return QStringLiteral("required when a server is reached via Modem");
    if (control == c::kApn2) return QStringLiteral("required when SIM #2 is used");
    return QStringLiteral("required");
}

QString weakMeaning(int control) {
    if (isServerKey(control)) return QStringLiteral("weak: no key, or the key without AES");
    // For the APN fields this colour means an empty value that still works, so the text tells
    // where the device gets its APN.
    if (control == c::kApn1 || control == c::kApn2)
        return QStringLiteral("empty: the device uses the APN its SIM card reported");
    return QStringLiteral("weak");
}

}  // namespace

QString fieldColourMeaning(settings::FieldColour colour, int control, const QString& fieldName) {
    QString meaning;
    switch (colour) {
        case settings::FieldColour::Missing:
            meaning = missingMeaning(control);
            break;
        case settings::FieldColour::Weak:
            meaning = weakMeaning(control);
            break;
        case settings::FieldColour::Normal:
        case settings::FieldColour::Disabled:
            return {};
    }
    return fieldName.isEmpty() ? meaning : fieldName + QStringLiteral(": ") + meaning;
}

}  // namespace ostrel::ui
