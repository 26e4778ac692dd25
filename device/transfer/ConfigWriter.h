#pragma once
// Writing a configuration: one "set" or "rem" line per row of the write set (the rows whose
// edited value differs from what the device holds, and those always written), each sent when
// the device answered the one before, then "applyconfig". The rows sent are recorded in
// ostrel.ini, which is deleted when a write starts and after its last line, so it remains only
// when a write was interrupted.
#include "core/StatusLineTexts.h"
#include "device/link/LinkContext.h"
#include "device/transfer/WriteSet.h"

#include <string>
#include <vector>

namespace ostrel {

class CodePage;

// Where the write set comes from: `select parameters to write` of the parameter store.
class WriteSetSource {
public:
    virtual ~WriteSetSource() = default;
    // Replaces rows with the write set in the store's order (none when every value is what the
    // device holds); false when the query failed.
    virtual bool selectParametersToWrite(std::vector<WriteRow>& rows) = 0;
};

// The line a row is sent as (UTF-8; the writer converts it to the device's code page):
// "rem [%s] %s\r\n" when the row is not always written and its value is empty or the default,
// else "set [%s] %s %s\r\n" with the value, or with the default when an always-written row
// has no value.
std::string writeLineFor(const WriteRow& row);

class ConfigWriter {
public:
    static constexpr const char* kNothingToWriteText =
        "Nothing to write: the device holds these values";
    static constexpr const char* kNoWriteSetText = status_text::kWriteSetUnreadable;

    // writeSetPath: ostrel.ini in the working directory.
    ConfigWriter(LinkContext& ctx, WriteSetSource& source, const CodePage& codePage,
                 std::string writeSetPath);

    // SendNextWriteLine: the line at the write line index, or "applyconfig" after the last
    // one. Returns whether it sent something.
    bool sendNextWriteLine();

    ~ConfigWriter();
    ConfigWriter(const ConfigWriter&) = delete;
    ConfigWriter& operator=(const ConfigWriter&) = delete;

    int rowCount() const { return static_cast<int>(m_rows.size()); }

private:
    void startWriteSetFile();
    void recordInWriteSetFile(const std::string& section, const std::string& parameter,
                              const std::string& value);
    void deleteWriteSetFile();
    void appendToWriteSetFile(const std::string& text);
    void closeWriteSetFile();
    std::string toDeviceText(const std::string& utf8) const;

    LinkContext& m_ctx;
    WriteSetSource& m_source;
    const CodePage& m_codePage;
    std::string m_writeSetPath;
    std::vector<WriteRow> m_rows;
    // Sections already in ostrel.ini; lines are appended while rows stay in the last one.
    std::vector<std::string> m_fileSections;
    int m_fileFd = -1;
};

}  // namespace ostrel
