// qxf encode and decode through the command line, in a working directory of their own.
#include "cli/CliCommands.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

namespace ostrel::cli {
namespace {

using test::TempDir;

// Runs the qxf command in-process through runCli and judges it by its exit code, the text on two
// captured streams and the files left in a temporary folder. The first tests encode a small ini
// text, look at the raw bytes, then decode it with no password, a wrong one or the right one. The
// later ones feed oversized, empty, missing, random and damaged input and expect a refusal with a
// fitting message. gtest builds a new fixture for each test, so no file passes from one test to
// another.
class QxfCommandTest : public ::testing::Test {
protected:
    // Both streams are emptied first, so they hold the text of the last run alone; check them
    // before running again.
    int run(std::vector<std::string> words) {
        words.push_back("--documents=" + dir.str());
        out.str({});
        err.str({});
        return runCli(words, out, err, false);
    }
    TempDir dir;
    std::ostringstream out, err;
};

TEST_F(QxfCommandTest, EncodeThenDecodeGivesTheTextBack) {
    // The text has 58 bytes, not a multiple of 16, so decoding must also drop the fill that
    // brought the file to whole blocks. The byte F5 is not valid UTF-8 and must come back
    // unchanged.
    const std::string text =
        "[SERVER]\r\nip=10.0.0.1\r\nname=Gy\xF5r\r\n[LOGIN]\r\nPassword=6817\r\n";
    const std::string ini = dir.write("a.ini", text);
    const std::string qxf = dir.file("a.qxf");
    ASSERT_EQ(run({"qxf", "encode", ini, "-o", qxf}), kExitSuccess) << err.str();
    const std::string bytes = TempDir::read(qxf);
    EXPECT_EQ(bytes.size() % 16, 0u);
    EXPECT_NE(bytes.front(), '[');
    ASSERT_EQ(run({"qxf", "decode", qxf}), kExitSuccess) << err.str();
    EXPECT_EQ(out.str(), text);  // no password asked: it is the program password
}

TEST_F(QxfCommandTest, DecodeAsksForAnotherFilePassword) {
    const std::string qxf = dir.file("p.qxf");
    ASSERT_EQ(
        run({"qxf", "encode", dir.write("p.ini", "[LOGIN]\r\nPassword=secret\r\n"), "-o", qxf}),
        kExitSuccess);
    EXPECT_EQ(run({"qxf", "decode", qxf}), kExitFailure);  // no terminal to ask
    EXPECT_EQ(out.str(), "");
    EXPECT_EQ(run({"qxf", "decode", qxf, "--file-password", "wrong"}), kExitFailure);
    EXPECT_NE(err.str().find("error: Invalid file password!"), std::string::npos);
    EXPECT_EQ(out.str(), "");
    EXPECT_EQ(run({"qxf", "decode", qxf, "--file-password", "secret"}), kExitSuccess);
    EXPECT_EQ(out.str(), "[LOGIN]\r\nPassword=secret\r\n");
}

TEST_F(QxfCommandTest, PlainTextFilesDecodeAsTheyAre) {
    // The password here is not the program password, yet no password is asked for: a file that is
    // already plain text is passed through.
    const std::string plain = "[A]\r\nx=1\r\n[LOGIN]\r\nPassword=other\r\n";
    EXPECT_EQ(run({"qxf", "decode", dir.write("plain.qxf", plain)}), kExitSuccess);
    EXPECT_EQ(out.str(), plain);
}

TEST_F(QxfCommandTest, OverLongEmptyAndMissingInputsAreRefused) {
    // 5 bytes of section line plus 65536 give the 65541 in the message.
    const std::string big = dir.write("big.ini", "[A]\r\n" + std::string(65536, 'x'));
    EXPECT_EQ(run({"qxf", "encode", big, "-o", dir.file("big.qxf")}), kExitFailure);
    EXPECT_NE(
        err.str().find("The configuration is too large to save (65541 bytes, at most 65536)."),
        std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(dir.file("big.qxf")));

    EXPECT_EQ(run({"qxf", "decode", dir.write("big.qxf", std::string(65537, '\x01'))}),
              kExitFailure);
    EXPECT_NE(err.str().find("The file is too large to load (65537 bytes, at most 65536)."),
              std::string::npos);
    EXPECT_EQ(out.str(), "");

    EXPECT_EQ(run({"qxf", "encode", dir.write("empty.ini", ""), "-o", dir.file("e.qxf")}),
              kExitFailure);
    EXPECT_FALSE(std::filesystem::exists(dir.file("e.qxf")));
    EXPECT_EQ(run({"qxf", "decode", dir.file("missing.qxf")}), kExitFailure);
    // a.ini does not exist in this test's folder either, but the missing option decides the exit
    // code.
    EXPECT_EQ(run({"qxf", "encode", dir.file("a.ini")}), kExitUsage);  // no -o
}

// What the file shows is said before any password is asked for, and nothing is printed.
// A text that decode (and the window's Load) would refuse is refused before anything is written.
TEST_F(QxfCommandTest, EncodeRefusesTextsThatCouldNotBeOpenedAgain) {
    const struct {
        const char* name;
        const char* text;
        const char* why;
    } cases[] = {
        {"comment first", "; notes\r\n[SERVER]\r\nip=1\r\n[LOGIN]\r\nPassword=6817\r\n",
         "does not begin with a [section] line"},
        {"no file password", "[SERVER]\r\nip=1\r\n", "has no [LOGIN] Password"},
        {"empty file password", "[SERVER]\r\nip=1\r\n[LOGIN]\r\nPassword=\r\n",
         "has no [LOGIN] Password"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string qxf = dir.file("refused.qxf");
        EXPECT_EQ(run({"qxf", "encode", dir.write("in.ini", c.text), "-o", qxf}), kExitFailure);
        EXPECT_NE(err.str().find(c.why), std::string::npos) << err.str();
        EXPECT_NE(err.str().find("nothing was written"), std::string::npos) << err.str();
        EXPECT_FALSE(std::filesystem::exists(qxf));
    }
    const std::string blankFirst = dir.file("blank.qxf");
    ASSERT_EQ(run({"qxf", "encode",
                   dir.write("blank.ini", "\r\n[SERVER]\r\nip=1\r\n[LOGIN]\r\nPassword=6817\r\n"),
                   "-o", blankFirst}),
              kExitSuccess)
        << err.str();
    EXPECT_EQ(run({"qxf", "decode", blankFirst}), kExitSuccess) << err.str();
}

// What the file shows is said before any password is asked for, and nothing is printed.
TEST_F(QxfCommandTest, OtherBytesAndDamagedFilesAreNamedForWhatTheyAre) {
    const std::string good = dir.file("good.qxf");
    ASSERT_EQ(run({"qxf", "encode",
                   dir.write("good.ini", "[SERVER]\r\nip=10.0.0.1\r\n[LOGIN]\r\nPassword=6817\r\n"),
                   "-o", good}),
              kExitSuccess);
    const std::string bytes = TempDir::read(good);
    // 47 bytes of text fill up to three blocks, which the cut lengths below rely on.
    ASSERT_EQ(bytes.size(), 48u);
    std::string noise;
    // 96 bytes are six whole blocks, so this input has a valid length and can be refused for its
    // contents alone.
    for (int i = 0; i < 96; ++i) noise += static_cast<char>((i * 89 + 13) & 0xFF);
    const std::pair<std::string, std::string> cases[] = {
        {"empty", ""},
        {"cut inside the first block", bytes.substr(0, 7)},
        {"random", noise},
        {"random of an odd length", noise.substr(0, 50)},
        {"last byte cut", bytes.substr(0, 47)},
        {"grown", bytes + "\n"},
    };
    for (const auto& [name, contents] : cases) {
        SCOPED_TRACE(name);
        const std::string path = dir.write(name + ".qxf", contents);
        EXPECT_EQ(run({"qxf", "decode", path, "--file-password", "6817"}), kExitFailure);
        EXPECT_EQ(out.str(), "");
        // An intact first block marks a file as ours, and then the length is blamed. This holds
        // for the 47-byte and 49-byte cases; the 7-byte cut has no whole block left to recognise.
        const bool damaged = contents.size() > 16 && contents.substr(0, 16) == bytes.substr(0, 16);
        const std::string expected = damaged ? path + " is damaged (length " +
                                                   std::to_string(contents.size()) +
                                                   " is not a multiple of 16)"
                                             : path + " is not a configuration file";
        EXPECT_NE(err.str().find(expected), std::string::npos) << err.str();
        // The path is part of the message, so a case name containing "password" would break this
        // check.
        EXPECT_EQ(err.str().find("password"), std::string::npos) << err.str();
    }
}

}  // namespace
}  // namespace ostrel::cli
