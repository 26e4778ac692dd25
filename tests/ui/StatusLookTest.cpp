// How the live status is drawn: the colours of every state, the path tooltips, the Event page's
// path cells and the "Date - Time" text.
#include "ui/pages/DeviceClockText.h"
#include "ui/pages/EventListColumns.h"
#include "ui/pages/EventPathColours.h"
#include "ui/pages/StatusLook.h"

#include <gtest/gtest.h>

namespace ostrel::ui {
namespace {

// Feeds fixed values to the plain functions that turn a state number, a column index or a date
// into what the pages draw, and compares the results with tables of expected values. No window or
// device takes part and the tests share nothing, so they can run in any order. The numbers used
// here (-1 for no value, 0 to 5 for known states, 100 for the neutral look) are the ones the
// Status page tests rely on too.
TEST(StatusLook, EveryStateHasItsColours) {
    struct Case {
        int state;
        int text;
        int background;
    };
    const Case cases[] = {
        {-1, 0x696969, 0xDCDCDC},  // dim gray on gainsboro
        {0, 0xFFFFFF, 0xF08080},   // white on light coral
        {1, 0xFFFFFF, 0x5F9EA0},   // white on cadet blue
        {2, 0x000000, 0xEEE8AA},   // black on pale golden rod
        {3, 0x000000, 0xDDA0DD},   // black on plum
        {4, 0x000000, 0x87CEEB},   // black on sky blue
        {5, 0xFFFFFF, 0x0000CD},   // white on medium blue
        {100, StateLook::kDefaultText, 0xFFFFFF},
        // A state the board does not know is drawn as "no value".
        {6, 0x696969, 0xDCDCDC},
        {-7, 0x696969, 0xDCDCDC},
    };
    for (const Case& c : cases) {
        const StateLook look = stateLook(c.state);
        EXPECT_EQ(look.text, c.text) << c.state;
        EXPECT_EQ(look.background, c.background) << c.state;
    }
}

TEST(StatusLook, PathServerAndChannelToolTipsNameTheState) {
    EXPECT_EQ(stateToolTip(1), "OK");
    EXPECT_EQ(stateToolTip(0), "Error");
    EXPECT_EQ(stateToolTip(2), "Not tested");
    EXPECT_EQ(stateToolTip(3), "No network");
    // States 4 and 5 have colours of their own but no name, so their tooltip stays empty like that
    // of -1 and 100.
    for (int other : {-1, 4, 5, 100}) EXPECT_EQ(stateToolTip(other), "") << other;
}

TEST(EventPathColours, AcknowledgedCellsAreBlueEmptyOnesFollowThePath) {
    // The acknowledged flag wins over the path's state: even a path in error (0) gives the blue
    // cell.
    for (int state : {-1, 0, 1, 2, 3}) EXPECT_EQ(pathCellBackground(true, state), 0x5F9EA0);
    EXPECT_EQ(pathCellBackground(false, -1), 0xFFFFFF);
    EXPECT_EQ(pathCellBackground(false, 0), 0xF08080);
    // For a cell not yet acknowledged, a path that is OK (1) looks the same as an untested one
    // (2); just -1 and 0 stand apart.
    for (int state : {1, 2, 3, 100}) EXPECT_EQ(pathCellBackground(false, state), 0xEEE8AA);
}

TEST(EventListColumns, ElevenColumnsInTheirOrderWithThePathColumnsLast) {
    const GridColumns columns = eventColumns();
    // Stops the test on a wrong count, because the loops below index the columns up to 10.
    ASSERT_EQ(columns.size(), 11u);
    const char* titles[] = {"Nr.",          "Source",  "Event",   "Code",    "Group",  "Zn/Us",
                            "Receive time", "Path #A", "Path #B", "Path #C", "Path #D"};
    const int widths[] = {40, 50, 120, 45, 45, 45, 120, 60, 60, 60, 60};
    for (int i = 0; i < 11; ++i) {
        EXPECT_EQ(columns[i].title, titles[i]);
        EXPECT_EQ(columns[i].width, widths[i]) << i;
        EXPECT_EQ(columns[i].position, i);
    }
    EXPECT_EQ(columns[3].key, "event");
    EXPECT_EQ(columns[3].alignment, grid_align::kCentre);
    EXPECT_EQ(columns[10].key, "reptimeD");
    // Columns 7 to 10 are the paths 0 to 3: column 8 gives 8 - 7 = 1, which is "Path #B". The
    // columns before them give -1, and so does 11, one past the end.
    for (int i = 0; i < 11; ++i) EXPECT_EQ(pathOfEventColumn(i), i >= 7 ? i - 7 : -1) << i;
    EXPECT_EQ(pathOfEventColumn(11), -1);
}

TEST(DeviceClockText, LongDateIsCutAtItsFirstComma) {
    struct Case {
        const char* longDate;
        const char* expected;
    };
    const Case cases[] = {
        {"2026. december 18., péntek", "2026. december 18."},
        // A weekday before the comma would leave no date: the rest is shown.
        {"Friday, December 18, 2026", "December 18, 2026"},
        {"Freitag, 18. Dezember 2026", "18. Dezember 2026"},
        {"18 December 2026", "18 December 2026"},
        {"", ""},
    };
    // The Hungarian date holds a letter outside ASCII, so both sides are decoded as UTF-8 before
    // they are compared.
    for (const Case& c : cases)
        EXPECT_EQ(cutLongDate(QString::fromUtf8(c.longDate)), QString::fromUtf8(c.expected))
            << c.longDate;
}

TEST(DeviceClockText, TimeKeepsItsSecondsAndLosesTheZone) {
    // In Qt's time formats "t" stands for the time zone. A locale's long format usually carries
    // it, while the short one usually has no seconds, so neither fits as it is.
    for (const QLocale& locale : {QLocale(QLocale::English, QLocale::UnitedStates),
                                  QLocale(QLocale::German, QLocale::Germany),
                                  QLocale(QLocale::Hungarian, QLocale::Hungary)}) {
        const QString format = timeFormatWithSeconds(locale);
        EXPECT_TRUE(format.contains(QLatin1String("ss"))) << format.toStdString();
        EXPECT_FALSE(format.contains(QLatin1Char('t'))) << format.toStdString();
    }
}

TEST(DeviceClockText, ShowsTheLocalTimeAndNothingForAnInvalidClock) {
    const QLocale german(QLocale::German, QLocale::Germany);
    const QDateTime utc(QDate(2026, 12, 18), QTime(20, 4, 10), Qt::UTC);
    // The expected text is built from the converted time, so the test holds in any time zone.
    // Where 20:04:10 UTC is already past midnight the date moves on as well, which is why it is
    // taken from the local value too.
    const QDateTime local = utc.toLocalTime();
    EXPECT_EQ(deviceClockText(utc, german),
              cutLongDate(german.toString(local.date(), QLocale::LongFormat)) + " - " +
                  local.time().toString("HH:mm:ss"));
    EXPECT_EQ(deviceClockText(QDateTime(), german), "");
    // Month 13 makes the date invalid although a value was given, a different case from the null
    // clock above.
    EXPECT_EQ(deviceClockText(QDateTime(QDate(2026, 13, 1), QTime(0, 0), Qt::UTC), german), "");
}

}  // namespace
}  // namespace ostrel::ui
