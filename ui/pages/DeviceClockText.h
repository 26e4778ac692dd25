#pragma once
// The "Date - Time" text of a device clock: the UTC time in the computer's local time, as the
// locale's long date (its part up to the first comma), " - ", and the locale's time with
// seconds.
#include <QDateTime>
#include <QLocale>
#include <QString>

namespace ostrel::ui {

// An invalid time gives an empty text.
QString deviceClockText(const QDateTime& utc, const QLocale& locale = QLocale::system());

// The long date cut at its first comma; when what stands before the comma holds no digit (a
// weekday name, as in "Friday, December 18, 2026"), the rest after the comma instead, so that
// the text still is a date.
QString cutLongDate(const QString& longDate);

// The locale's long time format without its time-zone part.
QString timeFormatWithSeconds(const QLocale& locale);

}  // namespace ostrel::ui
