#include "ConfigWriter.h"

#include "core/AtomicFile.h"
#include "core/CodePage.h"
#include "core/ProfileFile.h"
#include "device/link/CommandSender.h"
#include "device/link/Commands.h"

#include <fcntl.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <cstdio>

namespace ostrel {
namespace {

constexpr const char* kFileLineEnd = "\r\n";

}  // namespace

std::string writeLineFor(const WriteRow& row) {
    if (removesParameter(row)) return cmd::removeParameter(row.section, row.parameter);
    return cmd::setParameter(row.section, row.parameter, valueToWrite(row));
}

ConfigWriter::ConfigWriter(LinkContext& ctx, WriteSetSource& source, const CodePage& codePage,
                           std::string writeSetPath)
    : m_ctx(ctx), m_source(source), m_codePage(codePage), m_writeSetPath(std::move(writeSetPath)) {}

bool ConfigWriter::sendNextWriteLine() {
    int& index = m_ctx.state.writeLineIndex;
    if (index <= 0) return false;
    if (index == 1) {
        m_rows.clear();
        if (!m_source.selectParametersToWrite(m_rows)) {
            m_rows.clear();
            m_ctx.shell.showStatus(StatusEvent::WriteSetUnreadable);
            m_ctx.finishJob(job::kWrite, JobOutcome::Failed, kNoWriteSetText);
            return false;
        }
        startWriteSetFile();
    }
    const int count = rowCount();
    if (count == 0) {
        // The job stays open until the user cancels, as the device holds these values.
        if (index == 1) m_ctx.finishJob(job::kWrite, JobOutcome::NothingToDo, kNothingToWriteText);
        return false;
    }
    if (index <= count) {
        const WriteRow& row = m_rows[static_cast<std::size_t>(index - 1)];
        recordInWriteSetFile(row.section, row.parameter, row.value);
        m_ctx.sender.send(toDeviceText(writeLineFor(row)));
        m_ctx.shell.setProgress(index * 100 / count);
        ++index;
        return true;
    }
    m_ctx.sender.send(cmd::kApplyConfig);
    deleteWriteSetFile();
    return true;
}

ConfigWriter::~ConfigWriter() {
    closeWriteSetFile();
}

void ConfigWriter::startWriteSetFile() {
    deleteWriteSetFile();
    m_fileSections.clear();
}

// The file stays open for the whole write: one write call per row (nothing waits in a buffer
// of ours), closed after the last row or when the next write starts.
void ConfigWriter::appendToWriteSetFile(const std::string& text) {
    if (m_fileFd < 0)
        m_fileFd = ::open(m_writeSetPath.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (m_fileFd < 0) return;
    const char* p = text.data();
    std::size_t left = text.size();
    while (left > 0) {
        const ssize_t n = ::write(m_fileFd, p, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        p += n;
        left -= static_cast<std::size_t>(n);
    }
}

void ConfigWriter::closeWriteSetFile() {
    if (m_fileFd >= 0) ::close(m_fileFd);
    m_fileFd = -1;
}

// ostrel.ini is a profile file of the rows sent. Rows come grouped by section, so a line is
// appended while the row's section is the file's last one; a section met again after another
// is updated in place through the profile writer, so the file never holds a section twice.
void ConfigWriter::recordInWriteSetFile(const std::string& section, const std::string& parameter,
                                        const std::string& value) {
    if (m_writeSetPath.empty()) return;
    const std::string narrowSection = toDeviceText(section);
    const std::string narrowParameter = toDeviceText(parameter);
    const std::string narrowValue = toDeviceText(value);
    const std::string line = narrowParameter + "=" + narrowValue + kFileLineEnd;
    if (!m_fileSections.empty() && m_fileSections.back() == narrowSection) {
        appendToWriteSetFile(line);
    } else if (std::find(m_fileSections.begin(), m_fileSections.end(), narrowSection) ==
               m_fileSections.end()) {
        m_fileSections.push_back(narrowSection);
        appendToWriteSetFile("[" + narrowSection + "]" + kFileLineEnd + line);
    } else {
        // The profile writer replaces the file: the open one would be the old file after it.
        closeWriteSetFile();
        ProfileFile(m_writeSetPath).write(narrowSection, narrowParameter, narrowValue);
    }
}

std::string ConfigWriter::toDeviceText(const std::string& utf8) const {
    return m_codePage.fromUtf8(utf8);
}

void ConfigWriter::deleteWriteSetFile() {
    closeWriteSetFile();
    if (!m_writeSetPath.empty()) std::remove(m_writeSetPath.c_str());
}

}  // namespace ostrel
