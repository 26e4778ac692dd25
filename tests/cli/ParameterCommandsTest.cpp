// params and set on configuration files, in a working directory of their own: the listed
// rows and their filters as text and JSON, and edits by the kind rules with the refusals.
#include "cli/CliCommands.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <sstream>

namespace ostrel::cli {
namespace {

using test::TempDir;

// A second-generation file of the program password with a few values and a device section.
const std::string kFileV2 =
    "[system]\r\nname=My 'dev'\r\ntest_period=30s\r\n[srv1]\r\nport=5000\r\n"
    "[LOGIN]\r\nPassword=6817\r\n[DEVICE]\r\nver=2.1\r\nsn=SN123\r\n[extra]\r\nkept=yes\r\n";
// A first-generation file (it has the section "Ostrel").
const std::string kFileV1 =
    "[Ostrel]\r\nDevName=Old\r\n[SRV1]\r\nPort=U5000\r\n[LOGIN]\r\nPassword=6817\r\n";

// Runs the commands inside the test process through runCli(), with a fresh temporary folder as the
// documents folder. Each run empties out and err first, so they hold the output of the last
// command only, and a test has to look at them before it calls run(), makeFile() or decoded()
// again.
class ParameterCommandsTest : public ::testing::Test {
protected:
    int run(std::vector<std::string> words) {
        // words is a copy, so the caller's list does not grow. The option goes last, behind the
        // command and its arguments.
        words.push_back("--documents=" + dir.str());
        out.str({});
        err.str({});
        return runCli(words, out, err, false);
    }
    // Turns plain text into a configuration file with the program's own encoder, so the tests can
    // state their input readably. EXPECT is used because ASSERT needs a function that returns
    // nothing.
    std::string makeFile(const std::string& name, const std::string& text) {
        std::string qxf = dir.file(name + ".qxf");
        EXPECT_EQ(run({"qxf", "encode", dir.write(name + ".ini", text), "-o", qxf}), kExitSuccess)
            << err.str();
        return qxf;
    }
    // Without -o the decoded text goes to out, which also replaces what the previous command
    // printed there.
    std::string decoded(const std::string& qxf) {
        EXPECT_EQ(run({"qxf", "decode", qxf}), kExitSuccess) << err.str();
        return out.str();
    }
    // A line break at the end adds no empty line, so a list without rows gives exactly one line,
    // the heading.
    std::vector<std::string> lines() const {
        std::vector<std::string> result;
        std::istringstream in(out.str());
        for (std::string line; std::getline(in, line);) result.push_back(line);
        return result;
    }
    TempDir dir;
    std::ostringstream out, err;
};

TEST_F(ParameterCommandsTest, ListsTheRowsOfAFile) {
    const std::string qxf = makeFile("a", kFileV2);
    ASSERT_EQ(run({"params", qxf, "--group", "System"}), kExitSuccess) << err.str();
    const std::vector<std::string> rows = lines();
    ASSERT_GT(rows.size(), 3u);
    EXPECT_EQ(rows[0], "id\tsection\tparameter\tname\tvalue\tdevice\tdefault\tfile");
    EXPECT_EQ(rows[1], "1000\t\t\tSystem\t\t\t\t");
    EXPECT_EQ(rows[2], "1001\tsystem\tname\tDevice name\tMy 'dev'\t\tOSTREL\tMy 'dev'");
    EXPECT_EQ(rows.back().substr(0, 4), "1015");  // up to the next group

    ASSERT_EQ(run({"params", qxf, "--differs", "default", "--json"}), kExitSuccess) << err.str();
    EXPECT_EQ(out.str(),
              "{\"id\": 1001, \"section\": \"system\", \"parameter\": \"name\", \"name\": "
              "\"Device name\", \"value\": \"My 'dev'\", \"device\": \"\", \"default\": "
              "\"OSTREL\", \"file\": \"My 'dev'\"}\n"
              "{\"id\": 1003, \"section\": \"system\", \"parameter\": \"test_period\", "
              "\"name\": \"Test report period\", \"value\": \"30s\", \"device\": \"\", "
              "\"default\": \"24h\", \"file\": \"30s\"}\n"
              "{\"id\": 1802, \"section\": \"srv1\", \"parameter\": \"port\", \"name\": "
              "\"Server #1 port\", \"value\": \"5000\", \"device\": \"\", \"default\": \"0\", "
              "\"file\": \"5000\"}\n");
    // Nothing was read from a device: comparing with its values is refused, with the reason.
    EXPECT_EQ(run({"params", qxf, "--differs", "device,default"}), kExitFailure);
    EXPECT_NE(err.str().find("error: --differs device: a file has no device values"),
              std::string::npos)
        << err.str();
    EXPECT_EQ(out.str(), "");
    // An empty list still says so in JSON.
    ASSERT_EQ(run({"params", qxf, "--differs", "file", "--json"}), kExitSuccess) << err.str();
    EXPECT_EQ(out.str(), "{\"ok\": true, \"rows\": 0}\n");
}

TEST_F(ParameterCommandsTest, ExpansionRowsAndGroupsOfTheFilesGeneration) {
    const std::string v2 = makeFile("v2", kFileV2);
    ASSERT_EQ(run({"params", v2}), kExitSuccess);
    EXPECT_EQ(out.str().find("\n41"), std::string::npos);  // no row from 4100 on
    ASSERT_EQ(run({"params", v2, "--expansion"}), kExitSuccess);
    EXPECT_NE(out.str().find("\n4100\t"), std::string::npos);
    // A group the selector shows only with expansion rows brings them along.
    ASSERT_EQ(run({"params", v2, "--group", "Expansion module #4"}), kExitSuccess);
    EXPECT_EQ(lines()[1].substr(0, 5), "4500\t");
    EXPECT_EQ(run({"params", v2, "--group", "No such group"}), kExitFailure);
    EXPECT_NE(err.str().find("error: --group: there is no group \"No such group\""),
              std::string::npos);
    // The message names the groups there are.
    EXPECT_NE(err.str().find("the groups are: System, "), std::string::npos) << err.str();
    EXPECT_NE(err.str().find(", Expansion module #4"), std::string::npos) << err.str();
    // Group titles are matched without regard to case.
    ASSERT_EQ(run({"params", v2, "--group", "sYSTEM"}), kExitSuccess) << err.str();
    EXPECT_EQ(lines()[1].substr(0, 5), "1000\t");
    EXPECT_EQ(run({"params", v2, "--differs", "nothing"}), kExitFailure);
    EXPECT_EQ(run({"params"}), kExitUsage);

    const std::string v1 = makeFile("v1", kFileV1);
    ASSERT_EQ(run({"params", v1, "--group", "Server #1", "--json"}), kExitSuccess) << err.str();
    EXPECT_NE(out.str().find("\"parameter\": \"Port\", \"name\": \"Server #1 port\", \"value\": "
                             "\"U5000\""),
              std::string::npos)
        << out.str();
}

TEST_F(ParameterCommandsTest, SetAppliesTheKindRulesAndKeepsTheRestOfTheFile) {
    const std::string qxf = makeFile("a", kFileV2);
    // Several edits go into one command, each as id=value; only the first equals sign matters to
    // the shape of an edit here, and an empty value is allowed, as 1002= shows.
    ASSERT_EQ(run({"set", qxf, "1003=30 sec", "1807=00112233445566778899aabbccddeeff",
                   "3001=EVENTS+APP", "1002=", "1001=it's \"q\" -- \xe2\x82\xac"}),
              kExitSuccess)
        << err.str();
    const std::string text = decoded(qxf);
    // The 30 seconds typed are stored as 60s, although the file held 30s before: the rule works on
    // what is typed, not on what is already there.
    EXPECT_NE(text.find("test_period=60s\r\n"), std::string::npos) << text;
    // 32 hexadecimal digits are taken as the 16 bytes of a key and stored with 0x and capitals. A
    // shorter text is stored in quotes, as the first-generation file shows below.
    EXPECT_NE(text.find("key=0x00112233445566778899AABBCCDDEEFF\r\n"), std::string::npos);
    EXPECT_NE(text.find("mask=80000020\r\n"), std::string::npos);
    // An emptied code is stored as 0, not as an empty value.
    EXPECT_NE(text.find("test_code=0\r\n"), std::string::npos);
    EXPECT_NE(text.find("name=it's \"q\" -- \x80\r\n"), std::string::npos);  // Windows-1250 euro
    // Sections that the edits do not touch have to come through the rewriting unchanged, even one
    // that is not in the parameter list.
    EXPECT_NE(text.find("[DEVICE]\r\nver=2.1\r\nsn=SN123\r\n"), std::string::npos);
    EXPECT_NE(text.find("[extra]\r\nkept=yes\r\n"), std::string::npos);
    ASSERT_EQ(run({"params", qxf, "--group", "System"}), kExitSuccess);
    // Reading the file back turns the single byte 80 into the three UTF-8 bytes of the euro sign
    // again.
    EXPECT_NE(out.str().find("\tit's \"q\" -- \xe2\x82\xac\t"), std::string::npos);

    // -o writes another file; the first generation keeps its port form.
    const std::string v1 = makeFile("v1", kFileV1);
    const std::string copy = dir.file("copy.qxf");
    // The input is named first and the target after -o; the last check of this test shows that the
    // input keeps U5000.
    ASSERT_EQ(run({"set", v1, "1802=U6000", "1805=short", "-o", copy}), kExitSuccess) << err.str();
    const std::string v1Text = decoded(copy);
    EXPECT_NE(v1Text.find("Port=U6000\r\n"), std::string::npos) << v1Text;
    EXPECT_NE(v1Text.find("Key=\"short\"\r\n"), std::string::npos);
    EXPECT_NE(decoded(v1).find("Port=U5000\r\n"), std::string::npos);
}

TEST_F(ParameterCommandsTest, RefusedValuesWriteNothing) {
    const std::string qxf = makeFile("a", kFileV2);
    const std::string before = TempDir::read(qxf);
    struct Case {
        std::string edit;
        const char* message;
    };
    const Case cases[] = {
        // The dialog has no range rule for a port; a number beyond it is no port.
        {"1802=70000", "1802 (Server #1 port) must be from 0 to 65535"},
        {"1802=U5000", "UDP is a parameter of its own"},
        {"1004=1a", "takes digits only"},
        {"1002=11a0", "1002 (Test report event code) takes digits only"},
        {"1002=113", "Set 4 digit Contact ID code"},
        {"1807=" + std::string(35, 'k'), "takes at most 34 characters"},
        {"1003=5 days", "takes a number with s, min or h"},
        {"1008=2", "takes 0 or 1"},
        {"1103=10.0.0.300", "takes an IPv4 address"},
        {"1001=" + std::string(33, 'x'), "takes at most 32 characters"},
        {"1001=\xe6\xbc\xa2", "cannot hold"},
        {"999999=1", "there is no parameter 999999 in table Ostrel_v2; `ostrel-cli params "},
        {"1000=x", "not a parameter"},
        // A line end would split the file's line and add a pair of its own.
        {"1001=x\r\nkey=0xDEADBEEF",
         "1001 (Device name): the value holds the control character \\x0D"},
        {"1001=a\tb", "the control character \\x09"},
        {"1001=a\x1b[2J", "the control character \\x1B"},
        {"1001=del\x7f", "the control character \\x7F"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.edit);
        EXPECT_EQ(run({"set", qxf, "1003=2h", c.edit}), kExitFailure);
        EXPECT_NE(err.str().find("error: "), std::string::npos) << err.str();
        EXPECT_NE(err.str().find(c.message), std::string::npos) << err.str();
        EXPECT_EQ(TempDir::read(qxf), before);
        EXPECT_EQ(out.str(), "");
    }
    EXPECT_EQ(run({"set", qxf, "novalue"}), kExitUsage);
    EXPECT_EQ(run({"set", qxf}), kExitUsage);
}

}  // namespace
}  // namespace ostrel::cli
