// ports, qxf decode, qxf encode: the configuration file format and the port list, without a
// device or a database.
#include "CliCommands.h"
#include "JsonText.h"
#include "PathProblems.h"
#include "PortChoice.h"

#include "cloud/Credentials.h"
#include "cloud/Keys.h"
#include "core/AtomicFile.h"
#include "core/CodePage.h"
#include "core/StartUp.h"
#include "device/link/PortList.h"
#include "files/ConfigFile.h"
#include "files/ConfigFileText.h"
#include "files/FilePassword.h"
#include "platform/PortHolders.h"

#include <cstdio>
#include <cstring>

namespace ostrel::cli {
namespace {

StartUp startUpFor(const CliOptions& o) {
    StartUpOptions options;
    options.documentsDir = o.documents;
    return runStartUp(options);
}

// The format must hold exactly one conversion, and one that takes a std::size_t. A result longer
// than 159 characters is cut to fit the buffer.
std::string formatted(const char* format, std::size_t bytes) {
    char text[160];
    std::snprintf(text, sizeof text, format, bytes);
    return text;
}

void fail(CliShell& shell, const std::string& text) {
    shell.messageBox(text, {}, MessageButtons::Ok, MessageIcon::Error);
}

// On false the user has already been told, so callers just return kExitFailure.
bool loadKey(const StartUp& s, CliShell& shell, Key128& key) {
    if (loadFileKey(s.settings, key)) return true;
    fail(shell, "The file key material is missing from " + s.paths.shippedIni);
    return false;
}

// Reads a file for the qxf commands; a refusal is told through the shell.
bool readInput(const std::string& path, CliShell& shell, const char* tooLargeFormat,
               std::string& bytes) {
    std::size_t size = 0;
    switch (readFileBytes(path, config_file::kMaxBytes, bytes, size)) {
        case FileReadResult::Ok:
            return true;
        case FileReadResult::TooLarge:
            fail(shell, formatted(tooLargeFormat, size));
            return false;
        case FileReadResult::CannotOpen:
            break;
    }
    fail(shell, unreadableFileText(path));
    return false;
}

// Returns the stored program password in the 8-bit code page, the form in which the file's own
// password is read, so that the two can be compared. The caller wipes the returned string.
std::string programPassword8(const StartUp& s, const Key128& key, const CodePage& codePage) {
    CredentialDefaults defaults;
    loadCredentialDefaults(s.settings, defaults);
    Credentials credentials(s.paths.systemDef, key, defaults, codePage);
    credentials.read();
    return codePage.fromUtf8(credentials.items().programPassword);
}

}  // namespace

int runPorts(const CliOptions& o, CliShell& shell, std::ostream& out) {
    const StartUp s = startUpFor(o);
    if (o.remember) {
        PortChoice choice;
        std::string error;
        if (o.port.empty() || !resolvePort(s.settings, o.port, choice, error) ||
            !rememberPort(s.settings, choice)) {
            fail(shell, o.port.empty()  ? "ports --remember needs --port"
                        : error.empty() ? "init.ini not written"
                                        : error);
            return kExitFailure;
        }
        shell.setBottomStatus(status_colour::kPlain,
                              "Chosen port: " + portName(choice.number) + " " + choice.node);
    }
    const PortListing listing = listPorts(s.settings, false, false, probeNode, nullptr);
    if (o.json) {
        std::string ports;
        for (const int number : listing.numbers) {
            JsonObject port;
            port.add("port", portName(number))
                .add("number", number)
                .add("node", nodeForPort(s.settings, number));
            ports += (ports.empty() ? "" : ", ") + port.text();
        }
        out << "{\"ports\": [" << ports << "]}\n";
        return kExitSuccess;
    }
    for (const int number : listing.numbers)
        out << portName(number) << "\t" << nodeForPort(s.settings, number) << "\n";
    if (listing.numbers.empty())
        shell.setBottomStatus(status_colour::kPlain, "No device port found");
    return kExitSuccess;
}

int runQxfDecode(const CliOptions& o, CliShell& shell, std::ostream& out) {
    if (o.arguments.size() != 2) {
        shell.showUsage(helpText("qxf"));
        return kExitUsage;
    }
    const StartUp s = startUpFor(o);
    Key128 key{};
    if (!loadKey(s, shell, key)) return kExitFailure;
    std::string bytes;
    if (!readInput(o.arguments[1], shell, config_file::kTooLargeToLoadText, bytes))
        return kExitFailure;
    const ConfigFileShape shape = configFileShape(bytes, key);
    if (shape != ConfigFileShape::Configuration) {
        fail(shell, configFileProblem(shape, o.arguments[1], bytes.size()) + ": " +
                        configFileRemedy(shape));
        explicit_bzero(bytes.data(), bytes.size());
        return kExitFailure;
    }
    const CodePage codePage(s.settings.get(settings::kSystemCodePage));
    const bool enciphered = !isPlainTextFile(bytes);
    std::string text = configTextOf(bytes, key);
    std::string filePassword = filePasswordOf(text, s.settings.get(settings::kNotFoundMarker));
    std::string programPassword = programPassword8(s, key, codePage);
    shell.setFilePassword(o.filePassword);
    const bool allowed = !filePasswordNeeded(enciphered, filePassword, programPassword) ||
                         askForFilePassword(shell, codePage, filePassword);
    explicit_bzero(programPassword.data(), programPassword.size());
    explicit_bzero(filePassword.data(), filePassword.size());
    if (allowed && o.json)
        out << jsonSections(splitConfigText(codePage.toUtf8(text))) << "\n";
    else if (allowed)
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
    else
        fail(shell,
             "The file has a password of its own: it was not given (--file-password) or not right");
    explicit_bzero(text.data(), text.size());
    return allowed && out.flush() ? kExitSuccess : kExitFailure;
}

namespace {

// Why a text would make a file that neither decode nor the window's Load could open again:
// it must carry the file password in [LOGIN] Password.
std::string whyNoFilePassword(const std::string& text, const StartUp& s) {
    std::string password = filePasswordOf(text, s.settings.get(settings::kNotFoundMarker));
    const bool missing = password == s.settings.get(settings::kNotFoundMarker);
    explicit_bzero(password.data(), password.size());
    if (missing)
        return " has no [LOGIN] Password: add the file password (the program password for a "
               "file without one of its own)";
    return {};
}

}  // namespace

int runQxfEncode(const CliOptions& o, CliShell& shell, std::ostream& out) {
    if (o.arguments.size() != 2 || o.output.empty()) {
        shell.showUsage(helpText("qxf"));
        return kExitUsage;
    }
    const StartUp s = startUpFor(o);
    Key128 key{};
    if (!loadKey(s, shell, key)) return kExitFailure;
    std::string text;
    if (!readInput(o.arguments[1], shell, config_file::kTooLargeToSaveText, text))
        return kExitFailure;
    if (text.empty()) {
        fail(shell, o.arguments[1] + " is empty: give the plain text of a configuration");
        return kExitFailure;
    }
    if (const std::string why = whyNoFilePassword(text, s); !why.empty()) {
        explicit_bzero(text.data(), text.size());
        fail(shell, o.arguments[1] + why + "; nothing was written");
        return kExitFailure;
    }
    const std::string cipher = encipherConfigText(text, key);
    explicit_bzero(text.data(), text.size());
    if (cipher.empty()) {
        fail(shell, o.arguments[1] + " could not be enciphered; nothing was written");
        return kExitFailure;
    }
    if (configFileShape(cipher, key) != ConfigFileShape::Configuration) {
        fail(shell, o.arguments[1] +
                        " does not begin with a [section] line (a comment or other text comes "
                        "first); nothing was written");
        return kExitFailure;
    }
    if (!writeFileAtomically(o.output, cipher)) {
        const std::string why = whyUnwritable(o.output);
        fail(shell, "cannot write " + o.output + (why.empty() ? std::string() : ": " + why));
        return kExitFailure;
    }
    shell.setBottomStatus(status_colour::kSuccess, "Saved " + o.output);
    if (o.json) {
        JsonObject outcome;
        outcome.add("ok", true)
            .add("output", o.output)
            .add("bytes", static_cast<long long>(cipher.size()));
        out << outcome.text() << "\n";
    }
    return kExitSuccess;
}

}  // namespace ostrel::cli
