/*
 * Checks the text and byte rules beneath saving and loading, with no store or shell: file names,
 * versions, passwords, enciphering, file shapes and the login and device keys. Text is enciphered
 * in blocks of 16 bytes, and a leading bracket tells plain text from ciphertext, so the functions
 * that write and those that read must agree on both. Results are compared against literal strings
 * or by passing one function's output to its counterpart.
 */
#include "FileTestSupport.h"
#include "core/CodePage.h"
#include "core/SettingsKeys.h"
#include "files/ConfigFileText.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace ostrel {
namespace {

using test::kTestFileKey;

TEST(AutosaveName, ExampleOfTheDeviceIdAndTheLocalTime) {
    const CalendarTime t{2025, 2, 3, 9, 5, 7};
    EXPECT_EQ(autosaveFileName("QX-0012AB34", t), "QX-0012AB34_20250203_090507.qxf");
    EXPECT_EQ(autosaveFileName("", t), "_20250203_090507.qxf");
}

// An unsafe id is dropped as a whole, not cleaned up, so the name starts with the underscore. Two
// dots in the middle of an id are enough to reject it.
TEST(AutosaveName, ADeviceIdThatIsNotAPlainNameIsLeftOut) {
    const CalendarTime t{2025, 12, 31, 23, 59, 58};
    for (const char* id : {"../../etc/x", "QX/1", "QX\\1", "..", ".", "QX-..12"}) {
        EXPECT_EQ(autosaveFileName(id, t), "_20251231_235958.qxf") << id;
    }
    // The explicit length keeps the zero byte and the letter after it. Built from the bare
    // literal, the id would be just QX and would pass.
    EXPECT_FALSE(isSafeDeviceIdForName(std::string("QX\0A", 4)));
}

// The ending of the whole name counts: a dot in a folder name is no extension, and qxfx is not
// qxf. An existing QXF keeps its case.
TEST(QxfExtension, AppendedUnlessTheNameEndsInQxfOfAnyCase) {
    const std::pair<const char*, const char*> cases[] = {
        {"/w/QXF/a.txt", "/w/QXF/a.txt.qxf"}, {"/w/QXF/a.QXF", "/w/QXF/a.QXF"},
        {"/w/QXF/a.qxf", "/w/QXF/a.qxf"},     {"/w/QXF/a", "/w/QXF/a.qxf"},
        {"/w/my.dir/a", "/w/my.dir/a.qxf"},   {"/w/QXF/a.qxfx", "/w/QXF/a.qxfx.qxf"},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(withQxfExtension(in), out) << in;
}

TEST(FileVersion, FromTheDeviceSectionOrTheFileLayout) {
    // A filled ver key wins. If it is empty or missing, an Ostrel section, matched with its case,
    // gives 1, and anything else gives 0.
    const std::pair<const char*, const char*> cases[] = {
        {"[A]\r\nx=1\r\n[DEVICE]\r\nver=2104\r\n", "2104"},
        {"[Ostrel]\r\nx=1\r\n[DEVICE]\r\nver=\r\n", "1"},
        {"[Ostrel]\r\nx=1\r\n", "1"},
        {"[ostrel]\r\nx=1\r\n", "0"},
        {"", "0"},
    };
    for (const auto& [text, version] : cases) EXPECT_EQ(fileVersionOf(text), version) << text;
    EXPECT_EQ(mainVersionOfFileVersion("2104"), 2);
    EXPECT_EQ(mainVersionOfFileVersion("1"), 1);
    EXPECT_EQ(mainVersionOfFileVersion("0"), 0);
    // An unknown generation gives 0 like a file without a version, and on 0 a load leaves the main
    // version as it is.
    EXPECT_EQ(mainVersionOfFileVersion("3"), 0);
}

// A password key counts only inside the login section, so the one under [A] is passed over.
TEST(FilePassword, TheMarkerStandsForAMissingOrEmptyPassword) {
    const std::string marker = "M";
    EXPECT_EQ(filePasswordOf("[LOGIN]\r\nPassword=abc\r\n", marker), "abc");
    EXPECT_EQ(filePasswordOf("[LOGIN]\r\nPassword=\r\n", marker), marker);
    EXPECT_EQ(filePasswordOf("[A]\r\nPassword=abc\r\n", marker), marker);
}

TEST(ConfigText, PlainTextFilesAreTakenAsTheyAre) {
    EXPECT_EQ(configTextOf("[A]\r\nx=1\r\n", kTestFileKey), "[A]\r\nx=1\r\n");
    EXPECT_EQ(configTextOf("", kTestFileKey), "");
}

TEST(ConfigText, EncipheredTextReadsBackAndIsBlockAligned) {
    const std::string plain = "[SERVER]\r\nip=10.0.0.9\r\n[LOGIN]\r\nPassword=6817\r\n";
    // The text is 47 bytes long and is filled up to 48. Reading it back must drop the filler
    // again, or the comparison with plain would fail.
    const std::string cipher = encipherConfigText(plain, kTestFileKey);
    ASSERT_FALSE(cipher.empty());
    EXPECT_EQ(cipher.size() % 16, 0u);
    EXPECT_NE(cipher.front(), '[');
    EXPECT_EQ(configTextOf(cipher, kTestFileKey), plain);
    // Cut in the middle of a block: the rest still deciphers, the last block is noise.
    const std::string truncated = configTextOf(cipher.substr(0, 21), kTestFileKey);
    EXPECT_EQ(truncated.substr(0, 16), plain.substr(0, 16));
}

TEST(ConfigText, FileShapeTellsConfigurationsFromOtherBytes) {
    const std::string cipher =
        encipherConfigText("[SERVER]\r\nip=10.0.0.9\r\n[LOGIN]\r\nPassword=6817\r\n", kTestFileKey);
    // The cuts below rely on this size: 48 bytes are three blocks, 47 cuts into the last one and
    // 21 into the second.
    ASSERT_EQ(cipher.size(), 48u);
    Key128 otherKey = kTestFileKey;
    otherKey[15] ^= 0x80;
    std::string noise;
    // A fixed formula gives the same bytes on every run. The first one is 7, so the noise is not
    // mistaken for plain text.
    for (int i = 0; i < 80; ++i) noise += static_cast<char>((i * 151 + 7) & 0xFF);
    using Shape = ConfigFileShape;
    // The first block is judged before the length. If it does not decipher to a section, the file
    // is NotConfiguration whatever its length, as the 37 noise bytes show. Damaged is left for
    // files that start properly but do not end on a block boundary.
    const struct {
        const char* what;
        std::string bytes;
        Shape shape;
    } cases[] = {
        {"plain text", "[A]\r\nx=1\r\n", Shape::Configuration},
        {"enciphered", cipher, Shape::Configuration},
        {"first block only", cipher.substr(0, 16), Shape::Configuration},  // nothing shows the cut
        {"last byte cut", cipher.substr(0, 47), Shape::Damaged},
        {"cut inside the second block", cipher.substr(0, 21), Shape::Damaged},
        {"bytes appended", cipher + "abc", Shape::Damaged},
        {"empty", "", Shape::NotConfiguration},
        {"less than a block", cipher.substr(0, 7), Shape::NotConfiguration},
        {"another key", encipherConfigText("[A]\r\nx=1\r\n", otherKey), Shape::NotConfiguration},
        {"zeros", std::string(64, '\0'), Shape::NotConfiguration},
        {"noise", noise, Shape::NotConfiguration},
        {"noise of an odd length", noise.substr(0, 37), Shape::NotConfiguration},
        {"text without a section", encipherConfigText("x=1\r\n[A]\r\n", kTestFileKey),
         Shape::NotConfiguration},
        {"empty lines before the section", encipherConfigText("\r\n\r\n[A]\r\n", kTestFileKey),
         Shape::Configuration},
    };
    for (const auto& c : cases)
        EXPECT_EQ(configFileShape(c.bytes, kTestFileKey), c.shape) << c.what;

    // The size appears only in the message for a damaged file. A valid shape gives an empty text,
    // meaning there is nothing to report.
    EXPECT_EQ(configFileProblem(Shape::NotConfiguration, "a.qxf", 7),
              "a.qxf is not a configuration file");
    EXPECT_EQ(configFileProblem(Shape::Damaged, "/w/b.qxf", 47),
              "/w/b.qxf is damaged (length 47 is not a multiple of 16)");
    EXPECT_EQ(configFileProblem(Shape::Configuration, "c.qxf", 48), "");
}

TEST(ConfigText, ACiphertextStartingWithABracketIsAvoided) {
    // Find a text whose plain ciphertext begins with "[" (about one in 256 do).
    std::string plain;
    for (int i = 0; i < 100000; ++i) {
        const std::string candidate = "[A]\r\nv=" + std::to_string(i) + "\r\n";
        // Uses the bare cipher to find a text that would be taken for plain text once written. The
        // search is bounded, and the assertion after it stops the test if nothing was found.
        if (encryptText(kTestFileKey, candidate).front() == '[') {
            plain = candidate;
            break;
        }
    }
    ASSERT_FALSE(plain.empty());
    const std::string cipher = encipherConfigText(plain, kTestFileKey);
    ASSERT_FALSE(cipher.empty());
    EXPECT_NE(cipher.front(), '[');
    const std::string back = configTextOf(cipher, kTestFileKey);
    // Compares only the end, because the enciphered text may carry something in front of the
    // original to change its first byte. Whatever is added must not alter the version found.
    EXPECT_EQ(back.substr(back.size() - plain.size()), plain);
    EXPECT_EQ(fileVersionOf(back), "0");
}

TEST(ConfigText, TooLongTextsAreNotEnciphered) {
    EXPECT_EQ(encipherConfigText(std::string(65537, 'a'), kTestFileKey), "");
    // Exactly 65536 bytes are accepted and do not grow, so a text at the limit still fits the
    // loader's limit. One byte more gives an empty result, which callers have to treat as a
    // failure.
    EXPECT_EQ(encipherConfigText(std::string(65536, 'a'), kTestFileKey).size(), 65536u);
    EXPECT_EQ(encipherConfigText("", kTestFileKey), "");
}

TEST(FileBytes, AboveTheLimitIsRefusedWithItsSize) {
    test::TempDir dir;
    std::string bytes;
    std::size_t size = 0;
    // A refused file leaves the buffer empty but reports its size, which the message to the user
    // needs.
    EXPECT_EQ(readFileBytes(dir.write("big", std::string(65537, 'x')), 65536, bytes, size),
              FileReadResult::TooLarge);
    EXPECT_EQ(size, 65537u);
    EXPECT_TRUE(bytes.empty());
    EXPECT_EQ(readFileBytes(dir.write("ok", std::string(65536, 'x')), 65536, bytes, size),
              FileReadResult::Ok);
    EXPECT_EQ(bytes.size(), 65536u);
    EXPECT_EQ(readFileBytes(dir.file("missing"), 65536, bytes, size), FileReadResult::CannotOpen);
}

TEST(DeviceKeys, WrittenInOrderAndReadBackIntoTheFileIdentity) {
    // The version stays empty, so ver is written from the main version 2 passed in below.
    DeviceIdentity id;
    id.serialNumber = "123456A";
    id.deviceId = "QX-0012AB34";
    id.build = "2503";
    id.firmwareVersion = "OSTREL 2.104 2503";
    id.bootVersion = "B1";
    id.cpuId = "CPU";
    id.ethernetMac = "00:11:22:33:44:55";
    id.imei = "356938035643809";
    id.ccid1 = "8936";
    id.ccid2 = "8937";
    CodePage codePage;
    std::string text = "[A]\r\nx=1\r\n";
    addLoginAndDeviceKeys(text, "pw", id, "devpw", 2, codePage);
    // Pins the order of the keys. The names shift: build goes to fw, firmwareVersion to ver_info,
    // and ccid1 and ccid2 go to ccid0 and ccid1.
    EXPECT_EQ(text,
              "[A]\r\nx=1\r\n[LOGIN]\r\nPassword=pw\r\n[DEVICE]\r\nPassword=devpw\r\nsn=123456A\r\n"
              "dev_id=QX-0012AB34\r\nver=2\r\nfw=2503\r\nver_info=OSTREL 2.104 "
              "2503\r\nboot=B1\r\ncpuid=CPU\r\n"
              "mac=00:11:22:33:44:55\r\nimei=356938035643809\r\nccid0=8936\r\nccid1=8937\r\n");
    DeviceIdentity back = fileIdentityOf(text, codePage);
    back.version = id.version;
    EXPECT_EQ(back.deviceId, id.deviceId);
    EXPECT_EQ(back.firmwareVersion, id.firmwareVersion);
    EXPECT_EQ(back.ccid2, id.ccid2);
    EXPECT_EQ(back.ethernetMac, id.ethernetMac);

    std::string noVersion = "[A]\r\n";
    // With no identity version and a main version of 0, the ver key is still written, with nothing
    // after the equals sign.
    addLoginAndDeviceKeys(noVersion, "pw", DeviceIdentity{}, "d", 0, codePage);
    EXPECT_NE(noVersion.find("\r\nver=\r\n"), std::string::npos);
}

}  // namespace
}  // namespace ostrel
