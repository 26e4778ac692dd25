/*
 * Checks how display formats and symbols are read from the GUI settings file, with defaults for
 * what it lacks. The date pattern is derived from how the locale writes October 30, 2000, a date
 * whose day, month and four-digit year can't be confused. The separator is settled first, then
 * date and time, and the combined pattern is built from those two unless the file gives its own.
 */
#include "core/DateTimeFormats.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

using ostrel::test::TempDir;

namespace {

struct DerivationCase {
    const char* shortDate;
    const char* dateSep;
    const char* expected;
};

TEST(DateTimeFormatsTest, DatePatternDerivedFromTheShortDateOf30October2000) {
    // A derived pattern counts only at 8 characters: three two-character codes and two separators,
    // as in %d.%m.%Y. Anything else falls back to %Y.%m.%d, which keeps its dots whatever DateSep
    // says.
    const DerivationCase cases[] = {
        {"30.10.2000", ".", "%d.%m.%Y"},  // day.month.year
        {"10/30/2000", ".", "%m.%d.%Y"},  // month/day/year, joined with DateSep
        {"2000-10-30", "-", "%Y-%m-%d"},      {"30.10.2000", "/", "%d/%m/%Y"},
        {"30/10/00", ".", "%Y.%m.%d"},  // two-digit year: not 8 characters
        {"10/30/00", ".", "%Y.%m.%d"},        {"", ".", "%Y.%m.%d"},
        {"30.10.2000", "", "%Y.%m.%d"},  // no separator: 6 characters
        {"Mon 30 Oct 2000", ".", "%Y.%m.%d"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ostrel::deriveDatePattern(c.shortDate, c.dateSep), c.expected)
            << c.shortDate << " with " << c.dateSep;
}

TEST(DateTimeFormatsTest, TheCLocaleShortDateHasATwoDigitYear) {
    const char* old = std::getenv("LC_ALL");
    const std::optional<std::string> saved = old ? std::optional<std::string>(old) : std::nullopt;
    ::setenv("LC_ALL", "C", 1);
    // An EXPECT rather than an ASSERT, so that LC_ALL is restored below even when the text
    // differs.
    EXPECT_EQ(ostrel::localeShortDateOf30Oct2000(), "10/30/00");
    if (saved)
        ::setenv("LC_ALL", saved->c_str(), 1);
    else
        ::unsetenv("LC_ALL");
}

class GuiIniTest : public ::testing::Test {
protected:
    TempDir dir;
    // Needs dir to be declared first. The tests write gui.ini after this object is built, so the
    // values must come from the file as it stands later.
    ostrel::Settings settings{ostrel::SettingsFiles{"", "", dir.file("gui.ini"), ""}};
};

TEST_F(GuiIniTest, AMissingFileGivesDefaultsWithTheDerivedDate) {
    const auto f = ostrel::readDateTimeFormats(settings, "30.10.2000");
    EXPECT_EQ(f.dateSep, ".");
    EXPECT_EQ(f.timeSep, ":");
    EXPECT_EQ(f.time, "%H:%M:%S");
    EXPECT_EQ(f.date, "%d.%m.%Y");
    EXPECT_EQ(f.dateTime, "%d.%m.%Y %H:%M:%S");
    const auto s = ostrel::readSymbols(settings);
    EXPECT_EQ(s.ok, 10004);
    EXPECT_EQ(s.error, 10006);
    EXPECT_EQ(s.open, 9650);
    EXPECT_EQ(s.close, 9660);
    EXPECT_EQ(s.oneEighth, 9601);
}

TEST_F(GuiIniTest, TheFileSeparatorShapesTheDerivedDateAndDateTimeFollowsDateAndTime) {
    dir.write("gui.ini", "[DATE_TIME_FORMAT]\nDateSep=/\nTime=%H-%M\n[UNICODE]\nOK=65\n1_8=66\n");
    const auto f = ostrel::readDateTimeFormats(settings, "10/30/2000");
    EXPECT_EQ(f.date, "%m/%d/%Y");
    EXPECT_EQ(f.dateTime, "%m/%d/%Y %H-%M");
    const auto s = ostrel::readSymbols(settings);
    EXPECT_EQ(s.ok, 65);
    EXPECT_EQ(s.oneEighth, 66);
    // A key missing from a section that exists still gets its default.
    EXPECT_EQ(s.error, 10006);
}

TEST_F(GuiIniTest, ExplicitPatternsWinAndAreCutAt100Characters) {
    const std::string longDate(150, 'd');
    dir.write("gui.ini", "[DATE_TIME_FORMAT]\nDateSep=--\nDate=" + longDate + "\nDateTime=%c\n");
    const auto f = ostrel::readDateTimeFormats(settings, "30.10.2000");
    // The separator is cut to its first character.
    EXPECT_EQ(f.dateSep, "-");
    EXPECT_EQ(f.date, std::string(100, 'd'));
    EXPECT_EQ(f.dateTime, "%c");
}

TEST_F(GuiIniTest, AMalformedBinaryFileGivesDefaults) {
    // The explicit length is needed because the text starts with a zero byte. As 37 is odd, the
    // loop below appends each of the 256 byte values once.
    std::string junk("\x00\xff\xfe[DATE_TIME\x00FORMAT]\n=\n==Date\n\x01\x02\x03[\n]]\nTime\n", 40);
    for (int i = 0; i < 256; ++i) junk += static_cast<char>(i * 37);
    dir.write("gui.ini", junk);
    const auto f = ostrel::readDateTimeFormats(settings, "30/10/00");
    EXPECT_EQ(f.time, "%H:%M:%S");
    EXPECT_EQ(f.date, "%Y.%m.%d");
    EXPECT_EQ(f.dateTime, "%Y.%m.%d %H:%M:%S");
    EXPECT_EQ(f.dateSep, ".");
    EXPECT_EQ(ostrel::readSymbols(settings).ok, 10004);
}

}  // namespace
