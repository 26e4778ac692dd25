// params and set: the Expert page's parameter list without a window. params lists the rows of a
// configuration file, or of the device just read, with the page's filters; set edits a file's
// values by the edit dialog's rules and writes the file back with everything else it held.
#include "CliCommands.h"
#include "JsonText.h"
#include "SessionRunner.h"
#include "SetValueRules.h"

#include "cloud/Keys.h"
#include "core/AtomicFile.h"
#include "core/CodePage.h"
#include "files/ConfigFile.h"
#include "files/ConfigFileText.h"
#include "files/IniWriter.h"
#include "store/ParameterEdit.h"
#include "store/ParameterList.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace ostrel::cli {
namespace {

void fail(CliShell& shell, const std::string& text) {
    shell.messageBox(text, {}, MessageButtons::Ok, MessageIcon::Error);
}

// Every column of the list, in table order, whatever layout the window keeps.
GridColumns listedColumns() {
    GridColumns columns = expertColumns();
    for (std::size_t i = 0; i < columns.size(); ++i) columns[i].position = static_cast<int>(i);
    return columns;
}

// Indexed by the expert_column constants, so the order must follow theirs. The same names serve as
// the header line and as the JSON keys.
const char* const kFieldNames[expert_column::kCount] = {"id",    "section", "parameter", "name",
                                                        "value", "device",  "default",   "file"};

// Text output: a tab between fields, one row a line; backslash, tab and line ends escaped.
std::string plainField(std::string_view text) {
    // Escaping the backslash as well keeps the output reversible: a real tab becomes \t, while a
    // typed backslash followed by a t becomes \\t.
    std::string out;
    for (char c : text) {
        switch (c) {
            case '\\':
                out += "\\\\";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            default:
                out += c;
        }
    }
    return out;
}

// The option may be repeated and each word may hold several parts, so the marks add up in the
// filter. The first unknown part ends the command with a message.
bool parseFilter(const CliOptions& o, bool fromFile, ParameterFilter& filter, CliShell& shell) {
    filter.expansion = o.expansion;
    for (const std::string& word : o.differs) {
        // The end of the word counts as a last comma. "default,file" has 12 characters: the first
        // part ends at 7, the second runs from 8 to 12, and start 13 ends the loop. Because start
        // may equal the size, "file," yields an empty last part, which is refused.
        for (std::size_t start = 0; start <= word.size();) {
            const std::size_t comma = std::min(word.find(',', start), word.size());
            const std::string what = word.substr(start, comma - start);
            // Must stand before the plain "device" case, which would otherwise accept the word for
            // a file too.
            if (what == "device" && fromFile) {
                fail(shell,
                     "--differs device: a file has no device values, so no row would differ "
                     "from them; read the device with --port PORT instead of a file, or use "
                     "--differs default or file");
                return false;
            } else if (what == "device") {
                filter.differsFromDevice = true;
            } else if (what == "default") {
                filter.differsFromDefault = true;
            } else if (what == "file") {
                filter.differsFromFile = true;
            } else {
                fail(shell, "--differs takes device, default or file (joined with \",\"), not \"" +
                                what + "\"");
                return false;
            }
            start = comma + 1;
        }
    }
    return true;
}

std::string lowerAscii(std::string_view text) {
    std::string out(text);
    // tolower is undefined for negative values, which a signed char gives for bytes from 0x80 up;
    // hence the cast.
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// --group: the title of a group header, without regard to case. A group the selector offers
// only with the expansion rows brings them along.
bool chooseGroup(const CliOptions& o, ToolCore& core, ParameterFilter& filter, CliShell& shell) {
    if (o.group.empty()) return true;
    SqlDatabase& db = core.database();
    const std::string table(core.store().currentTable());
    std::vector<GroupTitle> all, shown;
    // Two lists are read: the full one to find the title in, the shorter one to tell whether the
    // selector would offer that group without the expansion rows.
    readGroupTitles(db, table, core.mainVersion(), true, all);
    readGroupTitles(db, table, core.mainVersion(), false, shown);
    const std::string wanted = lowerAscii(o.group);
    // If two titles differ only in case, the first in the list is taken.
    const auto match = std::find_if(
        all.begin(), all.end(), [&](const GroupTitle& g) { return lowerAscii(g.title) == wanted; });
    if (match == all.end()) {
        std::string names;
        for (const GroupTitle& g : all) names += (names.empty() ? "" : ", ") + g.title;
        fail(shell, "--group: there is no group \"" + o.group + "\" in table " + table +
                        "; the groups are: " + names);
        return false;
    }
    filter.groupId = match->id;
    // The flag is only ever switched on here, so an expansion asked for on the command line stays.
    if (std::none_of(shown.begin(), shown.end(),
                     [&](const GroupTitle& g) { return g.id == filter.groupId; }))
        filter.expansion = true;
    return true;
}

// Needs an open database with the values already loaded or read. Nothing goes to the output until
// the query has succeeded, so a failure leaves no half list behind.
int printList(const CliOptions& o, bool fromFile, ToolCore& core, CliShell& shell,
              std::ostream& out) {
    ParameterFilter filter;
    if (!parseFilter(o, fromFile, filter, shell) || !chooseGroup(o, core, filter, shell))
        return kExitFailure;
    const GridColumns columns = listedColumns();
    const GridQuery query =
        parameterListQuery(columns, core.store().currentTable(), core.mainVersion(), filter,
                           core.startUp().formats, core.database().collationClause());
    ResultSet rows;
    if (!runGridQuery(core.database(), query, rows)) {
        fail(shell, "The parameter list cannot be read: " + core.database().lastError());
        return kExitFailure;
    }
    // Rows count from 1, as the loops below do. The column is an expert_column constant and is
    // looked up in the query, because the result may hold the columns in another order.
    const auto cell = [&](int row, int column) {
        return rows.cellView(row, query.resultColumnOf[static_cast<std::size_t>(column)]);
    };
    if (o.json) {
        // One object a row; the id is a number, the values are texts (absent: empty).
        for (int r = 1; r <= rows.rowCount(); ++r) {
            out << "{\"id\": " << cell(r, expert_column::kId);
            for (int c = 1; c < expert_column::kCount; ++c)
                out << ", \"" << kFieldNames[c] << "\": " << jsonString(cell(r, c));
            out << "}\n";
        }
        // An empty list still gives one line, so that a reader can tell it from a failure, which
        // prints none here. The text form has its header line for that.
        if (rows.rowCount() == 0) out << "{\"ok\": true, \"rows\": 0}\n";
    } else {
        for (int c = 0; c < expert_column::kCount; ++c) out << (c ? "\t" : "") << kFieldNames[c];
        out << "\n";
        for (int r = 1; r <= rows.rowCount(); ++r) {
            for (int c = 0; c < expert_column::kCount; ++c)
                out << (c ? "\t" : "") << plainField(cell(r, c));
            out << "\n";
        }
    }
    // Output is buffered, so a full disk or a closed pipe may show only at the flush; it then
    // becomes the exit code.
    return out.flush() ? kExitSuccess : kExitFailure;
}

// Loads the file as the window's Load does (with its version and file password).
bool loadFile(const std::string& path, const CliOptions& o, ToolCore& core, CliShell& shell) {
    // loadConfigurationFile takes no path, so the shell must hold the password and the file's name
    // before it is called.
    shell.setFilePassword(o.filePassword);
    shell.answerOpenFile(path);
    if (core.loadConfigurationFile() == LoadResult::Loaded) return true;
    // A load that has already shown its own error gets no second, vaguer one.
    if (!shell.sawError()) fail(shell, "The file was not loaded: " + path);
    return false;
}

// The part of SessionRunner::prepare that a file command needs: logs and database, but no port,
// relay or device password.
bool openFileCore(SessionRunner& run, CliShell& shell) {
    run.core().openLogs();
    if (run.core().openDatabase()) return true;
    fail(shell, "The parameter database cannot be opened: " + run.core().paths().dataDb);
    return false;
}

// One ID=VALUE word. The value stays as typed here; runSet applies the rules to it once the row is
// known.
struct Edit {
    std::int64_t id = 0;
    std::string typed;
};

bool parseEdits(const std::vector<std::string>& words, std::vector<Edit>& edits, CliShell& shell) {
    for (const std::string& word : words) {
        // Only the first equals sign divides the word: "12=a=b" sets parameter 12 to "a=b", and
        // "12=" gives an empty value.
        const std::size_t equals = word.find('=');
        Edit edit;
        const char* end = word.data() + (equals == std::string::npos ? word.size() : equals);
        const auto [stop, ec] = std::from_chars(word.data(), end, edit.id);
        // The number must fill everything before the equals sign, so "12x=3", " 12=3" and "=3" are
        // refused, as are an id too large for 64 bits and one below 1.
        if (equals == std::string::npos || ec != std::errc() || stop != end || edit.id <= 0) {
            fail(shell, "Not ID=VALUE: " + word);
            return false;
        }
        edit.typed = word.substr(equals + 1);
        edits.push_back(std::move(edit));
    }
    return true;
}

// The first control character of a value (a line end, a tab, an escape), or 0 for none. A value
// is one line of the file: a line end in it would end the line and start a pair of its own.
unsigned char firstControlCharacter(const std::string& value) {
    for (const char c : value) {
        // Through a signed char, bytes from 0x80 up would be negative and count as below 0x20. As
        // unsigned values they pass, and with them the UTF-8 characters beyond ASCII.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) return byte;
    }
    return 0;
}

std::string controlCharacterRefusal(const ParameterRow& row, unsigned char byte) {
    // The byte is shown as a number, since the character itself would upset the message line; a
    // tab reads \x09.
    char hex[8];
    std::snprintf(hex, sizeof hex, "\\x%02X", byte);
    return std::to_string(row.id) + " (" + row.name + "): the value holds the control character " +
           hex + "; a value is one line of text";
}

// The 8-bit form of a value for the file; false when the code page cannot hold it.
bool eightBitValue(const CodePage& codePage, const std::string& utf8, std::string& value) {
    value = codePage.fromUtf8(utf8);
    // Relies on the conversion putting a "?" for a character it cannot map. Comparing the counts
    // lets a "?" that was typed pass: "a?" has one before and after, while one unmappable
    // character adds a second.
    return std::count(value.begin(), value.end(), '?') == std::count(utf8.begin(), utf8.end(), '?');
}

// Paths given relative to where the command was started, made whole, so that the messages name
// the files that were read and written.
std::string wholePath(const std::string& path) {
    // absolute() does not need the file to exist, so this works for an output still to be created.
    // If it fails, the path stays as typed.
    std::error_code error;
    const std::filesystem::path whole = std::filesystem::absolute(path, error);
    return error ? path : whole.string();
}

}  // namespace

int runParams(const CliOptions& o, CliShell& shell, std::ostream& out) {
    // One file at most, or a port. When both are given the file is listed and the device is not
    // contacted.
    if (o.arguments.size() > 1 || (o.arguments.empty() && o.port.empty())) {
        shell.setBottomStatus(status_colour::kPlain, helpText("params"));
        return kExitUsage;
    }
    const std::string path = o.arguments.empty() ? std::string() : wholePath(o.arguments[0]);
    SessionRunner run(o, shell);
    if (!path.empty()) {
        if (!openFileCore(run, shell) || !loadFile(path, o, run.core(), shell)) return kExitFailure;
        return printList(o, true, run.core(), shell, out);
    }
    if (!run.prepare() || !run.connectAndIdentify()) return kExitFailure;
    Session& session = run.session();
    // Results and errors left from identifying must go first. The wait below could take an old
    // result for this read's, and reportFailure keeps silent once an error has been seen.
    session.clearResults();
    shell.clearError();
    session.startRead();
    const std::optional<JobResult> result = run.waitForResult({job::kRead}, "the configuration");
    if (!result || !result->succeeded()) return kExitFailure;
    // The outcome is not used: the read has succeeded by now, so the list is printed even when
    // this wait runs out.
    run.waitFor([&] { return session.jobEnded() || session.linkFailed(); },
                "the device to leave configuration mode");
    return printList(o, false, run.core(), shell, out);
}

namespace {

// All that is known of an accepted edit. The checking loop of runSet fills it, so that patching
// the file and reporting need no second lookup.
struct SetChange {
    ParameterRow row;
    SetValue value;
    std::string stored;  // UTF-8, the default's text for a default
};

// The outcome of set: what was stored in which file, or why nothing was.
class SetOutcome {
public:
    SetOutcome(const CliOptions& o, CliShell& shell, std::ostream& out)
        : m_options(o), m_shell(shell), m_out(out) {}

    // Returns the failure code so that a caller can refuse and leave in one statement. With JSON
    // the reason also goes to the output, where a script reads its answer.
    int refuse(const std::string& text) {
        fail(m_shell, text);
        if (m_options.json)
            m_out << "{\"ok\": false, \"error\": " << jsonString(text) << "}\n" << std::flush;
        return kExitFailure;
    }
    // Quiet silences only the text form; JSON is printed regardless.
    int saved(const std::string& file, const std::vector<SetChange>& changes) {
        if (m_options.json) {
            m_out << "{\"ok\": true, \"file\": " << jsonString(file) << ", \"set\": [";
            for (std::size_t i = 0; i < changes.size(); ++i)
                m_out << (i ? ", " : "") << json(changes[i]);
            m_out << "]}\n";
        } else if (!m_options.quiet) {
            for (const SetChange& c : changes) m_out << line(c) << "\n";
            m_out << "saved " << file << "\n";
        }
        return m_out.flush() ? kExitSuccess : kExitFailure;
    }

private:
    static std::string json(const SetChange& c) {
        std::string out =
            "{\"id\": " + std::to_string(c.row.id) + ", \"section\": " + jsonString(c.row.section) +
            ", \"parameter\": " + jsonString(c.row.parameter) +
            ", \"name\": " + jsonString(c.row.name) + ", \"stored\": " + jsonString(c.stored) +
            ", \"default\": " + (c.value.value.useDefault ? "true" : "false");
        // The key is left out when nothing was corrected, so its presence alone tells that the
        // stored value differs from the typed one by a rule.
        if (!c.value.correction.empty())
            out += ", \"correction\": " + jsonString(c.value.correction);
        return out + "}";
    }
    static std::string line(const SetChange& c) {
        std::string out = rowLabel(c.row) + " = " + c.stored;
        if (c.value.value.useDefault) out += " (the default)";
        if (!c.value.correction.empty()) out += " (" + c.value.correction + ")";
        return out;
    }

    const CliOptions& m_options;
    CliShell& m_shell;
    std::ostream& m_out;
};

}  // namespace

// Works in three stages: load the file into the core, check each edit against the loaded rows,
// then patch the file's own text and write it. The first refusal ends the command before the
// output is written, so several edits reach the file together or not at all.
int runSet(const CliOptions& o, CliShell& shell, std::ostream& out) {
    std::vector<Edit> edits;
    if (o.arguments.size() < 2) {
        shell.setBottomStatus(status_colour::kPlain, helpText("set"));
        return kExitUsage;
    }
    // Parsed before any log, database or file is opened, so a malformed word ends as a usage error
    // and not as a failure.
    if (!parseEdits({o.arguments.begin() + 1, o.arguments.end()}, edits, shell)) return kExitUsage;
    const std::string path = wholePath(o.arguments[0]);
    // Without -o the file read is also the file written.
    const std::string output = wholePath(o.output.empty() ? o.arguments[0] : o.output);
    SetOutcome outcome(o, shell, out);
    SessionRunner run(o, shell);
    ToolCore& core = run.core();
    if (!openFileCore(run, shell) || !loadFile(path, o, core, shell)) return kExitFailure;

    // Every value is checked before anything is written.
    const int version = core.mainVersion();
    const std::string table(core.store().currentTable());
    std::vector<SetChange> changes;
    // Edits are kept in the order given and applied in that order. An id named twice is checked
    // twice and appears twice in the report.
    for (const Edit& edit : edits) {
        SetChange change;
        readParameterRow(core.database(), table, KeyColumn::Id, edit.id, change.row);
        if (!change.row.found)
            return outcome.refuse("set: there is no parameter " + std::to_string(edit.id) +
                                  " in table " + table + "; `ostrel-cli params " + o.arguments[0] +
                                  "` lists them");
        // Comes before valueForSet, so that a control character is refused by name and never
        // reaches the value rules.
        if (const unsigned char control = firstControlCharacter(edit.typed))
            return outcome.refuse(controlCharacterRefusal(change.row, control));
        change.value = valueForSet(change.row, edit.typed, version);
        if (!change.value.ok) return outcome.refuse("set: " + change.value.error);
        // A default is written to the file as the text the table holds for it, so the pair carries
        // a real value.
        change.stored =
            change.value.value.useDefault
                ? core.database().selectValue(table, "default_value", "id=?1", {change.row.id})
                : change.value.value.text;
        changes.push_back(std::move(change));
    }

    // The file's own text with the pairs replaced: its [LOGIN], [DEVICE] and any other keys stay.
    std::string bytes;
    std::size_t size = 0;
    if (readFileBytes(path, config_file::kMaxBytes, bytes, size) != FileReadResult::Ok)
        return outcome.refuse("set: cannot read " + path + "; check that it is there and readable");
    Key128 fileKey{};
    loadFileKey(core.settings(), fileKey);
    // Noted before the bytes are turned into text and wiped, so that the file goes back in the
    // form it came in: plain stays plain, enciphered is enciphered again.
    const bool enciphered = !isPlainTextFile(bytes);
    std::string text = configTextOf(bytes, fileKey);
    // A plain file's bytes are its text, login section included. explicit_bzero is used because a
    // memset on a buffer that is not read again may be optimised away.
    explicit_bzero(bytes.data(), bytes.size());
    const CodePage& codePage = core.codePage();
    for (const SetChange& c : changes) {
        std::string eightBit;
        // The output file is still untouched here, so a refusal leaves it as it was; the text is
        // wiped on this way out too.
        if (!eightBitValue(codePage, c.stored, eightBit)) {
            explicit_bzero(text.data(), text.size());
            return outcome.refuse("set: " + rowLabel(c.row) +
                                  ": the value has characters the file's code page (" +
                                  codePage.name() + ") cannot hold; leave them out");
        }
        // The text is in the file's code page, so section and parameter names are converted like
        // the value; the store below takes the UTF-8 form.
        setIniValue(text, codePage.fromUtf8(c.row.section), codePage.fromUtf8(c.row.parameter),
                    eightBit);
        core.store().setParameterValue(KeyColumn::Id, c.row.id, c.stored);
    }
    const std::string written = enciphered ? encipherConfigText(text, fileKey) : text;
    explicit_bzero(text.data(), text.size());
    // An empty result counts as a failure and is caught before the write, so it cannot replace the
    // file's contents.
    if (written.empty() || !writeFileAtomically(output, written))
        return outcome.refuse("set: cannot write " + output +
                              "; check that its folder exists and is writable, or give -o");
    return outcome.saved(output, changes);
}

}  // namespace ostrel::cli
