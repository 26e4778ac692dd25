#pragma once
// What a Settings field's ground colour says, as text for its tooltip and for assistive
// technology: "SIM #2 APN: required when SIM #2 is used". Plain and disabled fields say
// nothing.
#include "store/SettingsForm.h"

#include <QString>

namespace ostrel::ui {

QString fieldColourMeaning(settings::FieldColour colour, int control, const QString& fieldName);

}  // namespace ostrel::ui
