#include "DeviceClockText.h"

#include <QRegularExpression>

#include <algorithm>

namespace ostrel::ui {

QString cutLongDate(const QString& longDate) {
    const qsizetype comma = longDate.indexOf(QLatin1Char(','));
    if (comma < 0) return longDate.trimmed();
    const QString before = longDate.left(comma);
    const bool hasDigit =
        std::any_of(before.begin(), before.end(), [](QChar c) { return c.isDigit(); });
    if (hasDigit) return before.trimmed();
    return longDate.mid(comma + 1).trimmed();
}

QString timeFormatWithSeconds(const QLocale& locale) {
    QString format = locale.timeFormat(QLocale::LongFormat);
    // "t", "tt", "ttt" or "tttt": the zone, which the device clock does not need.
    static const QRegularExpression zone(QStringLiteral("\\s*\\bt+\\b"));
    format.remove(zone);
    return format.trimmed();
}

QString deviceClockText(const QDateTime& utc, const QLocale& locale) {
    if (!utc.isValid()) return {};
    const QDateTime local = utc.toLocalTime();
    if (!local.isValid()) return {};
    const QString date = cutLongDate(locale.toString(local.date(), QLocale::LongFormat));
    return date + QStringLiteral(" - ") +
           locale.toString(local.time(), timeFormatWithSeconds(locale));
}

}  // namespace ostrel::ui
