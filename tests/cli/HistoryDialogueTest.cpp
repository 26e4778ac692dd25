// history, diff and restore as a user runs them, against ostrel-devsim: every read and write is
// a version, two versions (or a version and the device) compare parameter by parameter with
// diff(1)'s exit codes, a version goes back to its device, and bad input is refused.
#include "ChildProcess.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

namespace ostrel::test {
namespace {

namespace fs = std::filesystem;

// Drives ostrel-cli as a child process against simulated devices and checks its exit codes,
// standard output and error text. The fixture gives each test its own temporary directory, which
// holds the documents folder, the home directory, the device links and the simulator's files, so
// the versions left by one call are what later calls list, compare and restore. Version numbers
// such as @1 and @3 therefore depend on how many device reads and writes ran before. Adding a
// device access in the middle of a test shifts the later numbers and counts, and accesses need a
// wait between them to get separate autosaves.
const std::string kCli = std::string(OSTREL_PROGRAM_DIR) + "/ostrel-cli";
const std::string kDevsim = std::string(OSTREL_PROGRAM_DIR) + "/ostrel-devsim";

class HistoryDialogueTest : public ::testing::Test {
protected:
    // The generation is part of the link, config and output names, so one test can run both
    // generations side by side; a second device of the same generation would share those names.
    // The returned link is what the tests pass as --port.
    std::string startDevice(int generation) {
        std::string link = dir.file("device" + std::to_string(generation));
        devices.push_back(std::make_unique<BackgroundProgram>(
            kDevsim,
            std::vector<std::string>{"--generation", std::to_string(generation), "--link", link,
                                     "--password", "4321", "--config",
                                     dir.file("devsim" + std::to_string(generation) + ".ini"),
                                     "--reset-delay", "300"},
            dir.file("devsim" + std::to_string(generation) + ".out")));
        // EXPECT rather than ASSERT, because ASSERT macros can only be used in functions returning
        // void. A failed start is recorded and the test goes on to fail at its first use of the
        // device.
        EXPECT_TRUE(devices.back()->started());
        EXPECT_TRUE(waitForPath(link));
        return link;
    }
    // The common options go before the subcommand: {"history", id} runs as --documents, --timeout
    // and --password with their values, then history and the ID. HOME and XDG_CONFIG_HOME point
    // into the temporary directory, which keeps the user's own settings out of the run.
    ProgramRun cli(std::vector<std::string> args) {
        args.insert(args.begin(), {"--documents", dir.file("Documents"), "--timeout", "20",
                                   "--password", "4321"});
        return runProgram(
            kCli, args, {"HOME=" + dir.str(), "XDG_CONFIG_HOME=" + dir.file(".config")}, dir.str());
    }
    // The device ID of the first version line of `history`.
    std::string deviceIdOf(const std::string& link) {
        const ProgramRun id = cli({"identify", "--port", link});
        const std::size_t at = id.out.find("device_id: ");
        if (at == std::string::npos) return {};
        // 11 is the length of "device_id: ". With the label at 0 and the ID QX-00000001, the
        // newline is at 22 and 22 - 0 - 11 = 11 characters are taken.
        return id.out.substr(at + 11, id.out.find('\n', at) - at - 11);
    }
    // A copy of a read file with one value changed, as `set` makes it.
    std::string changedCopy(const std::string& qxf, const std::string& edit,
                            const std::string& name) {
        std::string out = dir.file(name);
        const ProgramRun set = cli({"set", qxf, edit, "-o", out});
        EXPECT_EQ(set.exitCode, 0) << set.err;
        return out;
    }
    // Autosave names tell seconds apart: two autosaves within one second are one file.
    static void nextSecond() { std::this_thread::sleep_for(std::chrono::milliseconds(1100)); }
    // Counts newline characters, so empty output has 0 lines and an unterminated last line would
    // not count.
    static std::size_t lines(const std::string& text) {
        return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
    }

    TempDir dir;
    // Declared after dir, so it is destroyed first: the BackgroundProgram objects go while the
    // directory with their files still exists.
    std::vector<std::unique_ptr<BackgroundProgram>> devices;
};

class HistoryRoundTripTest : public HistoryDialogueTest,
                             public ::testing::WithParamInterface<int> {};

TEST_P(HistoryRoundTripTest, ReadWriteDiffAndRestore) {
    const std::string link = startDevice(GetParam());
    // The ID is fetched with identify ahead of the first read; the checks below expect that read
    // to be version 1, so identify must not add one.
    const std::string id = deviceIdOf(link);
    ASSERT_FALSE(id.empty());
    const std::string first = dir.file("first.qxf");
    ASSERT_EQ(cli({"read", "--port", link, "-o", first}).exitCode, 0);
    // 1001 is the device name in both generations.
    const std::string edited = changedCopy(first, "1001=HISTORY", "edited.qxf");
    // Version 1 was autosaved by the read just before; without the wait the write could fall in
    // the same second and the history would be one version short.
    nextSecond();
    const ProgramRun write = cli({"write", edited, "--port", link, "--yes"});
    ASSERT_EQ(write.exitCode, 0) << write.err;

    // The read, the write and the write's verifying read-back, which changed nothing.
    ProgramRun history = cli({"history", id});
    ASSERT_EQ(history.exitCode, 0) << history.err;
    EXPECT_EQ(lines(history.out), 4u) << history.out;
    const std::string gen = std::to_string(GetParam());
    EXPECT_NE(history.out.find(id + "@1\t"), std::string::npos) << history.out;
    EXPECT_NE(history.out.find("\tread\t" + gen + "\t"), std::string::npos);
    // The column after the generation is the number of changed parameters: 1 for the write, which
    // altered only the name, and 0 for the read-back below.
    EXPECT_NE(history.out.find("\twrite\t" + gen + "\t1\t"), std::string::npos) << history.out;
    EXPECT_NE(history.out.find(id + "@3\t"), std::string::npos) << history.out;
    EXPECT_NE(history.out.rfind("\tread\t" + gen + "\t0\t"), std::string::npos) << history.out;

    ProgramRun diff = cli({"diff", id + "@1", id + "@2"});
    EXPECT_EQ(diff.exitCode, 1) << diff.err;
    EXPECT_NE(diff.out.find("\nID\tGROUP\tSECTION\tPARAMETER\tNAME\tOLD\tNEW\tKIND\n"),
              std::string::npos)
        << diff.out;
    // OSTREL is the name the simulator starts with, so this row also fixes the direction: the
    // first argument is OLD, the second NEW.
    EXPECT_NE(diff.out.find("\tDevice name\tOSTREL\tHISTORY\tchanged\n"), std::string::npos)
        << diff.out;
    // The exact count ensures that no other parameter is listed as changed beside the name.
    EXPECT_EQ(lines(diff.out), 4u) << diff.out;
    EXPECT_EQ(cli({"diff", id + "@2", edited, "--quiet"}).exitCode, 0);

    nextSecond();
    const ProgramRun restore = cli({"restore", id + "@1", "--port", link, "--yes"});
    ASSERT_EQ(restore.exitCode, 0) << restore.err;
    nextSecond();
    // Comparing with the file saved before the edit, not with the restored version, shows that the
    // device itself is back in its initial state.
    const ProgramRun same = cli({"diff", first, "device", "--port", link});
    EXPECT_EQ(same.exitCode, 0) << same.out << same.err;
    EXPECT_NE(same.err.find("The configurations are equal"), std::string::npos);
    EXPECT_EQ(same.out, "") << "as diff(1), nothing on standard output when equal";

    // The restore's write with its read-back and the diff's read are versions too.
    history = cli({"history", id, "--json"});
    ASSERT_EQ(history.exitCode, 0);
    // The sixth version is this sequence: read, write, read-back, restore's write, its read-back,
    // and the read made by diff for "device". The diffs between files and versions add none.
    EXPECT_NE(history.out.find("\"number\": 6, "), std::string::npos) << history.out;
    EXPECT_NE(history.out.find("\"skipped\": []"), std::string::npos) << history.out;
}

INSTANTIATE_TEST_SUITE_P(BothGenerations, HistoryRoundTripTest, ::testing::Values(1, 2),
                         [](const auto& info) {
                             return "Generation" + std::to_string(info.param);
                         });

TEST_F(HistoryDialogueTest, AFirstGenerationFileIsComparedAfterConversion) {
    const std::string one = startDevice(1);
    const std::string two = startDevice(2);
    ASSERT_EQ(cli({"read", "--port", one, "-o", dir.file("v1.qxf")}).exitCode, 0);
    ASSERT_EQ(cli({"read", "--port", two, "-o", dir.file("v2.qxf")}).exitCode, 0);
    // The first-generation file is given first, hence side "a" as the converted one in the
    // expected output.
    const ProgramRun diff = cli({"diff", dir.file("v1.qxf"), dir.file("v2.qxf"), "--json"});
    EXPECT_EQ(diff.exitCode, 1) << diff.err;
    EXPECT_NE(diff.out.find("\"main_version\": 2, \"converted\": true, \"converted_side\": \"a\""),
              std::string::npos)
        << diff.out;
    EXPECT_NE(diff.out.find("\"kind\": \"only-first-generation\""), std::string::npos);
    EXPECT_EQ(lines(diff.out), 1u);
}

TEST_F(HistoryDialogueTest, BadInputIsTroubleOrRefused) {
    const std::string link = startDevice(2);
    const std::string id = deviceIdOf(link);
    const std::string good = dir.file("good.qxf");
    ASSERT_EQ(cli({"read", "--port", link, "-o", good}).exitCode, 0);
    const std::string bytes = TempDir::read(good);
    // Dropping three bytes from the end leaves the start intact, so the file is still recognised
    // and reported as damaged, while the 96 equal bytes below are not recognised at all.
    const std::string cut = dir.write("cut.qxf", bytes.substr(0, bytes.size() - 3));
    const std::string foreign = dir.write("foreign.qxf", std::string(96, '\x55'));

    // Damaged, foreign and missing files, and versions that are not there: exit 2 with an
    // error line that names them, never 0 or 1.
    const struct {
        // The @7 row expects "has 1 version", which holds because the read into good.qxf is the
        // only device access so far. Keep further reads and writes below this table.
        std::string a, b, error;
    } troubles[] = {
        {good, cut, "error: diff: " + cut + " is damaged"},
        {foreign, good, "error: diff: " + foreign + " is not a configuration file"},
        {good, dir.file("missing.qxf"), "error: diff: " + dir.file("missing.qxf")},
        {id + "@7", good, "error: diff: " + id + "@7: " + id + " has 1 version"},
        {"QX-00000000@1", good, "error: diff: there is no version of QX-00000000"},
        {"device", "device", "error: diff: only one side can be the device"},
        {good, "device", "error: diff: \"device\" needs --port PORT"},
    };
    for (const auto& t : troubles) {
        SCOPED_TRACE(t.a + " / " + t.b);
        const ProgramRun run = cli({"diff", t.a, t.b});
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_NE(run.err.find(t.error), std::string::npos) << run.err;
        const ProgramRun json = cli({"diff", t.a, t.b, "--json"});
        EXPECT_EQ(json.exitCode, 2);
        // With --json the error goes to standard output as an object; rfind with position 0 tests
        // that the output starts with this text.
        EXPECT_EQ(json.out.rfind("{\"ok\": false, \"error\": \"diff: ", 0), 0u) << json.out;
    }

    // A version of another device needs --force; a restore needs --yes.
    const std::string other = changedCopy(good, "1001=ELSEWHERE", "other.qxf");
    // Holds the decoded text of other.qxf. The file is decoded, given another device ID and
    // encoded again over itself, which yields a well-formed configuration of a foreign device.
    ProgramRun set = cli({"qxf", "decode", other});
    std::string text = set.out;
    const std::size_t at = text.find("dev_id=" + id);
    ASSERT_NE(at, std::string::npos);
    // 7 is the length of "dev_id=", so key and old ID are replaced together. The assertion before
    // it matters, as replace throws when given npos.
    text.replace(at, 7 + id.size(), "dev_id=QX-00000001");
    const std::string plain = dir.write("other.ini", text);
    ASSERT_EQ(cli({"qxf", "encode", plain, "-o", other}).exitCode, 0);
    // Each guard is tried with the other one already lifted: --yes without --force here, then
    // --force without --yes, so each refusal can only come from the missing option.
    ProgramRun refused = cli({"restore", other, "--port", link, "--yes"});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_NE(refused.err.find("is a configuration of QX-00000001, the device is " + id +
                               "; give --force"),
              std::string::npos)
        << refused.err;
    ProgramRun unconfirmed = cli({"restore", other, "--port", link, "--force"});
    EXPECT_EQ(unconfirmed.exitCode, 1);
    EXPECT_NE(unconfirmed.err.find("give --yes"), std::string::npos) << unconfirmed.err;
    nextSecond();
    ProgramRun forced = cli({"restore", other, "--port", link, "--force", "--yes"});
    EXPECT_EQ(forced.exitCode, 0) << forced.err;
    nextSecond();
    ProgramRun after = cli({"diff", other, "device", "--port", link});
    EXPECT_EQ(after.exitCode, 0) << after.out << after.err;

    // A renamed autosave is named, the versions are still listed.
    ProgramRun history = cli({"history", id});
    const std::string folder = dir.file("Documents/OSTREL/QXF/AutoSave/");
    for (const auto& entry : fs::directory_iterator(folder)) {
        // Copied, not moved, so that the genuine autosave stays and the version list cannot
        // change. Which entry comes first is unspecified and does not matter; the break also
        // avoids walking on through a directory that has just gained a file.
        fs::copy_file(entry.path(), folder + id + "_renamed.qxf");
        break;
    }
    ProgramRun withRenamed = cli({"history", id});
    EXPECT_EQ(withRenamed.exitCode, 0);
    EXPECT_EQ(withRenamed.out, history.out);
    EXPECT_NE(withRenamed.err.find("skipped " + id + "_renamed.qxf: not an autosave name"),
              std::string::npos)
        << withRenamed.err;
}

}  // namespace
}  // namespace ostrel::test
