/*
 * Checks how a single key is set inside INI text: the first matching line in the section is
 * replaced, otherwise a line or a whole section is added. The table compares complete texts, so a
 * change anywhere else also fails. The last test passes the result to the reader, since both sides
 * must agree on where a section begins.
 */
#include "files/IniWriter.h"
#include "store/IniText.h"

#include <gtest/gtest.h>

namespace ostrel {
namespace {

struct WriteCase {
    const char* name;
    const char* text;
    const char* section;
    const char* key;
    const char* value;
    const char* expected;
};

// Section and key names match exactly, including case and length. In the last case the line breaks
// are removed from the value, so it cannot start a section or key of its own.
const WriteCase kCases[] = {
    {"replaces the first key line", "[A]\r\nk=1\r\nk=2\r\n[B]\r\n", "A", "k", "x",
     "[A]\r\nk=x\r\nk=2\r\n[B]\r\n"},
    {"replaces an empty value", "[A]\r\nk=\r\n", "A", "k", "x", "[A]\r\nk=x\r\n"},
    {"adds after the section's last line", "[A]\r\na=1\r\n[B]\r\nb=2\r\n", "A", "k", "x",
     "[A]\r\na=1\r\nk=x\r\n[B]\r\nb=2\r\n"},
    {"adds a missing section at the end", "[A]\r\na=1\r\n", "B", "k", "x",
     "[A]\r\na=1\r\n[B]\r\nk=x\r\n"},
    {"ends an unterminated last line first", "[A]\r\na=1", "B", "k", "x",
     "[A]\r\na=1\r\n[B]\r\nk=x\r\n"},
    {"adds to a section that runs to an unterminated end", "[A]\r\na=1", "A", "k", "x",
     "[A]\r\na=1\r\nk=x\r\n"},
    {"adds below a header that is the last line", "[A]", "A", "k", "x", "[A]\r\nk=x\r\n"},
    {"empty text", "", "LOGIN", "Password", "p", "[LOGIN]\r\nPassword=p\r\n"},
    {"a longer key is another key", "[A]\r\nkey=1\r\n", "A", "k", "x", "[A]\r\nkey=1\r\nk=x\r\n"},
    {"the same key in a later section is not used", "[A]\r\n[B]\r\nk=1\r\n", "A", "k", "x",
     "[A]\r\nk=x\r\n[B]\r\nk=1\r\n"},
    {"case differs: another section", "[login]\r\nPassword=1\r\n", "LOGIN", "Password", "x",
     "[login]\r\nPassword=1\r\n[LOGIN]\r\nPassword=x\r\n"},
    {"a value keeps to one line", "", "A", "k", "x\r\n[B]\nk=y", "[A]\r\nk=x[B]k=y\r\n"},
};

TEST(IniWriter, SetsKeysByTheWritingRule) {
    // setIniValue edits its argument in place, so every case works on its own copy.
    for (const WriteCase& c : kCases) {
        std::string text = c.text;
        setIniValue(text, c.section, c.key, c.value);
        EXPECT_EQ(text, c.expected) << c.name;
    }
}

TEST(IniWriter, TheReaderFindsWhatWasWritten) {
    // A "[DEVICE]" inside a value counts as the header for the reader, so the writer uses it too.
    std::string text = "[S]\r\nnote=see [DEVICE]\r\nx=1\r\n[DEVICE]\r\nsn=old\r\n";
    // If the writer looked for headers at line starts only, it could change the later sn line
    // while the reader searched under the earlier match.
    setIniValue(text, "DEVICE", "sn", "new");
    std::string value;
    readIniValue(text, "DEVICE", std::string_view("sn"), "", value, 101);
    EXPECT_EQ(value, "new");
}

}  // namespace
}  // namespace ostrel
