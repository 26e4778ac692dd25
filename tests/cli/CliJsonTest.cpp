// ostrel-cli --json as a script reads it, against ostrel-devsim: every command of the device,
// the file and the port side prints one JSON object on one line, and the object has the shape
// docs/cli-json.md shows for the command (the same keys, each of the same JSON type).
#include "ChildProcess.h"
#include "support/RelaySimProcess.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <memory>

namespace ostrel::test {
namespace {

const std::string kCli = std::string(OSTREL_PROGRAM_DIR) + "/ostrel-cli";
const std::string kDevsim = std::string(OSTREL_PROGRAM_DIR) + "/ostrel-devsim";

// ---- A small JSON reader: enough to tell the type of every field --------------------------

enum class JsonType { Null, Bool, Number, String, Array, Object };

struct JsonValue {
    JsonType type = JsonType::Null;
    std::string text;                         // a string's characters (escapes left as they are)
    std::map<std::string, JsonValue> fields;  // an object's fields
    std::vector<JsonValue> items;             // an array's items
};

class JsonReader {
public:
    explicit JsonReader(const std::string& text) : m_text(text) {}
    // The one value the text holds (white space around it allowed); false on anything else.
    bool read(JsonValue& value) {
        if (!parse(value)) return false;
        skipSpace();
        return m_at == m_text.size();
    }

private:
    void skipSpace() {
        while (m_at < m_text.size() && std::isspace(static_cast<unsigned char>(m_text[m_at])))
            ++m_at;
    }
    bool take(char c) {
        skipSpace();
        if (m_at >= m_text.size() || m_text[m_at] != c) return false;
        ++m_at;
        return true;
    }
    bool word(const char* w) {
        const std::string expected(w);
        if (m_text.compare(m_at, expected.size(), expected) != 0) return false;
        m_at += expected.size();
        return true;
    }
    bool parseString(std::string& out) {
        if (!take('"')) return false;
        while (m_at < m_text.size() && m_text[m_at] != '"') {
            const char c = m_text[m_at++];
            if (static_cast<unsigned char>(c) < 0x20) return false;  // must be escaped
            out += c;
            if (c == '\\') {
                if (m_at >= m_text.size()) return false;
                out += m_text[m_at++];
            }
        }
        return take('"');
    }
    bool parse(JsonValue& v) {
        skipSpace();
        if (m_at >= m_text.size()) return false;
        const char c = m_text[m_at];
        if (c == '{') {
            v.type = JsonType::Object;
            ++m_at;
            if (take('}')) return true;
            do {
                std::string key;
                JsonValue field;
                if (!parseString(key) || !take(':') || !parse(field)) return false;
                if (!v.fields.emplace(key, field).second) return false;  // a key twice
            } while (take(','));
            return take('}');
        }
        if (c == '[') {
            v.type = JsonType::Array;
            ++m_at;
            if (take(']')) return true;
            do {
                v.items.emplace_back();
                if (!parse(v.items.back())) return false;
            } while (take(','));
            return take(']');
        }
        if (c == '"') {
            v.type = JsonType::String;
            return parseString(v.text);
        }
        if (word("true") || word("false")) {
            v.type = JsonType::Bool;
            return true;
        }
        if (word("null")) return true;
        const std::size_t start = m_at;
        if (m_text[m_at] == '-') ++m_at;
        while (m_at < m_text.size() &&
               (std::isdigit(static_cast<unsigned char>(m_text[m_at])) || m_text[m_at] == '.'))
            ++m_at;
        v.type = JsonType::Number;
        return m_at > start;
    }

    const std::string& m_text;
    std::size_t m_at = 0;
};

// The example of each "## command" section of docs/cli-json.md, and the failure's outcome.
std::map<std::string, JsonValue> documentedShapes() {
    const std::string doc = TempDir::read(std::string(OSTREL_DOCS_DIR) + "/cli-json.md");
    std::map<std::string, JsonValue> shapes;
    std::string section = "failure";
    std::size_t at = 0;
    for (;;) {
        const std::size_t heading = doc.find("\n## ", at);
        const std::size_t block = doc.find("```json\n", at);
        if (block == std::string::npos) break;
        if (heading != std::string::npos && heading < block) {
            const std::size_t end = doc.find('\n', heading + 4);
            section = doc.substr(heading + 4, end - heading - 4);
            at = end;
            continue;
        }
        const std::size_t start = block + 8;
        const std::size_t end = doc.find("```", start);
        JsonValue example;
        EXPECT_TRUE(JsonReader(doc.substr(start, end - start)).read(example)) << section;
        shapes.emplace(section, example);
        at = end + 3;
    }
    return shapes;
}

// Every field printed is documented with the same type, and the first field the document
// shows is there.
void expectShape(const JsonValue& printed, const JsonValue& documented, const std::string& key) {
    ASSERT_EQ(printed.type, documented.type) << key;
    for (const auto& [name, value] : printed.fields) {
        const auto it = documented.fields.find(name);
        ASSERT_NE(it, documented.fields.end()) << key << "." << name << " is not documented";
        expectShape(value, it->second, key + "." + name);
    }
    if (!printed.items.empty() && !documented.items.empty())
        expectShape(printed.items.front(), documented.items.front(), key + "[0]");
}

struct JsonCase {
    const char* section;            // the section of docs/cli-json.md
    std::vector<std::string> args;  // "%1" and "%2": the first and second generation device
    int exitCode;
};

class CliJsonTest : public ::testing::Test {
protected:
    void startDevice(int generation) {
        const std::string link = dir.file("device" + std::to_string(generation));
        devices.push_back(std::make_unique<BackgroundProgram>(
            kDevsim,
            std::vector<std::string>{"--generation", std::to_string(generation), "--link", link,
                                     "--password", "4321", "--config",
                                     dir.file("devsim" + std::to_string(generation) + ".ini"),
                                     "--reset-delay", "300"},
            dir.file("devsim" + std::to_string(generation) + ".out")));
        ASSERT_TRUE(devices.back()->started());
        ASSERT_TRUE(waitForPath(link));
    }
    ProgramRun cli(std::vector<std::string> args) {
        for (std::string& a : args) {
            if (a == "%1" || a == "%2") a = dir.file(std::string("device") + a[1]);
            if (a.rfind('@', 0) == 0) a = dir.file(a.substr(1));
        }
        args.insert(args.begin(), {"--documents", dir.file("Documents"), "--timeout", "30",
                                   "--password", "4321", "--json"});
        return runProgram(
            kCli, args, {"HOME=" + dir.str(), "XDG_CONFIG_HOME=" + dir.file(".config")}, dir.str());
    }

    TempDir dir;
    std::vector<std::unique_ptr<BackgroundProgram>> devices;
};

TEST_F(CliJsonTest, EveryCommandPrintsItsDocumentedShape) {
    startDevice(1);
    startDevice(2);
    std::string firmware = "OSTREL_1.24_P701 json test\r\n";
    for (int i = 0; i < 3000; ++i) firmware += static_cast<char>(i % 256);
    dir.write("fw.xtf", firmware);
    const std::map<std::string, JsonValue> shapes = documentedShapes();

    // In order: later commands use the files earlier ones wrote.
    const JsonCase cases[] = {
        {"ports", {"ports"}, 0},
        {"identify", {"identify", "--port", "%2"}, 0},
        {"read", {"read", "--port", "%2", "-o", "@v2.qxf", "--plain", "@v2.ini"}, 0},
        {"write", {"write", "@v2.qxf", "--port", "%2", "--yes"}, 0},
        {"defaults", {"defaults", "--port", "%2", "--yes"}, 0},
        {"reset", {"reset", "--port", "%2"}, 0},
        {"qxf decode", {"qxf", "decode", "@v2.qxf"}, 0},
        {"qxf encode", {"qxf", "encode", "@v2.ini", "-o", "@encoded.qxf"}, 0},
        {"read", {"read", "--port", "%1", "-o", "@v1.qxf"}, 0},
        {"convert", {"convert", "@v1.qxf", "-o", "@converted.qxf"}, 0},
        {"upgrade", {"upgrade", "@fw.xtf", "--port", "%1", "--yes"}, 0},
        {"bundle", {"bundle", "--port", "%2", "-o", "@bundle.tar.gz"}, 0},
        {"bundle", {"bundle", "-o", "@offline.tar.gz"}, 0},
        {"history", {"history"}, 0},
        {"history DEVICE-ID", {"history", "QX-7B03E56D"}, 0},
        {"diff", {"diff", "@v2.qxf", "@encoded.qxf"}, 0},
        {"restore", {"restore", "QX-7B03E56D@latest", "--port", "%2", "--yes"}, 0},
        // Failures: the outcome object with the error line's text.
        {"failure", {"identify", "--port", "%2", "--password", "wrong"}, 1},
        {"failure", {"qxf", "decode", "@missing.qxf"}, 1},
        {"failure", {"convert", "@v2.qxf", "-o", "@again.qxf"}, 1},
        {"failure", {"read", "--port", "%2", "-o", "@no-such-folder/x.qxf"}, 1},
        {"failure", {"bundle", "-o", "@no-such-folder/x.tar.gz"}, 1},
        {"failure", {"diff", "@v2.qxf", "@missing.qxf"}, 2},
    };
    for (const JsonCase& c : cases) {
        ProgramRun run = cli(c.args);
        const std::string shown = c.args[0] + (c.args.size() > 1 ? " " + c.args[1] : "");
        SCOPED_TRACE(shown + "\n" + run.err);
        EXPECT_EQ(run.exitCode, c.exitCode);
        ASSERT_FALSE(run.out.empty()) << "an empty output";
        EXPECT_EQ(run.out.find('\n'), run.out.size() - 1) << "one line: " << run.out;
        JsonValue printed;
        ASSERT_TRUE(JsonReader(run.out).read(printed)) << run.out;
        const auto shape = shapes.find(c.section);
        ASSERT_NE(shape, shapes.end()) << c.section << " has no example";
        expectShape(printed, shape->second, c.section);
        // The fields a reader keys on are always there when the example has them.
        for (const char* always : {"ok", "error", "main_version", "ports", "sections"}) {
            if (shape->second.fields.count(always)) {
                EXPECT_EQ(printed.fields.count(always), 1u) << always << " in " << run.out;
            }
        }
        if (c.exitCode != 0) {
            EXPECT_EQ(printed.fields.at("ok").type, JsonType::Bool);
            EXPECT_EQ(run.out.rfind("{\"ok\": false, \"error\": \"", 0), 0u) << run.out;
        }
    }
}

// fleet runs through the relay: each device's line has the documented shape.
TEST_F(CliJsonTest, FleetPrintsItsDocumentedShape) {
    RelaySimProcess relay({"--port", "0", "--device", "5A0E93EC,password=4321"});
    ASSERT_GT(relay.port(), 0) << relay.firstLine();
    const std::string file = dir.write("fleet.txt", "5A0E93EC\n");
    const std::map<std::string, JsonValue> shapes = documentedShapes();
    ASSERT_EQ(shapes.count("fleet"), 1u);
    for (int round = 0; round < 2; ++round) {  // the second compares with the first
        const ProgramRun run = cli({"--relay", "127.0.0.1:" + std::to_string(relay.port()), "fleet",
                                    file, "check", "--out", dir.file("backups")});
        SCOPED_TRACE(run.err);
        ASSERT_EQ(run.exitCode, 0);
        EXPECT_EQ(run.out.find('\n'), run.out.size() - 1) << "one line: " << run.out;
        JsonValue printed;
        ASSERT_TRUE(JsonReader(run.out).read(printed)) << run.out;
        expectShape(printed, shapes.at("fleet"), "fleet");
    }
}

}  // namespace
}  // namespace ostrel::test
