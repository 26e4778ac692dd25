/*
 * Carries one configuration write through to a verdict. begin opens the attempt, takeWriteSet
 * captures the sent rows, writeEnded decides whether a check is due, deviceBack screens the device
 * that answers, and a finish call turns the outcome into a JobResult. m_step gates takeWriteSet,
 * writeEnded and deviceBack, so out of turn they change nothing; the finish calls test no step and
 * return to Idle through end.
 */
#include "WriteVerifier.h"

#include <initializer_list>
#include <string_view>

namespace ostrel {
namespace {

// The text with its first "%s" or "%d" replaced by the value.
std::string filledIn(const std::string& text, std::string_view mark, const std::string& value) {
    const std::size_t at = text.find(mark);
    if (at == std::string::npos) return text;
    return text.substr(0, at) + value + text.substr(at + mark.size());
}

// Each pass fills the first mark still left, so the numbers go in text order: {2, 40} turns "%d of
// %d" into "2 of %d", then "2 of 40".
std::string withNumbers(std::string text, std::initializer_list<int> numbers) {
    for (int n : numbers) text = filledIn(text, "%d", std::to_string(n));
    return text;
}

std::string withText(const std::string& text, const std::string& value) {
    return filledIn(text, "%s", value);
}

}  // namespace

void WriteVerifier::begin(const std::string& deviceId) {
    m_step = Step::Writing;
    m_deviceId = deviceId;
    m_sent.clear();
    m_sentTaken = false;
    m_lastCheck.reset();
}

// m_deviceId and m_lastCheck survive, so both can still be read after the verification has ended.
void WriteVerifier::drop() {
    m_step = Step::Idle;
    m_sent.clear();
    m_sentTaken = false;
}

void WriteVerifier::takeWriteSet() {
    if (m_step != Step::Writing || !m_sources.writeSet) return;
    m_sentTaken = m_sources.writeSet(m_sent);
    // A source that fails may have left some rows behind; they must not pass as the write set.
    if (!m_sentTaken) m_sent.clear();
}

bool WriteVerifier::writeEnded(const JobResult& write) {
    if (m_step != Step::Writing) return false;
    // Nothing sent (the device held every value), a failed or cancelled write: nothing to check.
    if (write.outcome != JobOutcome::Succeeded || !m_sentTaken || m_sent.empty()) {
        drop();
        return false;
    }
    m_step = Step::AwaitingDevice;
    return true;
}

bool WriteVerifier::deviceBack(const std::string& deviceId) {
    // An empty ID given to begin matches whichever device answers.
    return m_step == Step::AwaitingDevice && (m_deviceId.empty() || deviceId == m_deviceId);
}

JobResult WriteVerifier::finishAfterRead(bool readOk) {
    if (!readOk) return end(JobOutcome::Failed, kNotReadText);
    std::vector<ReadBackRow> readBack;
    if (!m_sources.readBack || !m_sources.readBack(readBack))
        return end(JobOutcome::Failed, kNotReadText, "the stored configuration could not be read");
    // The comparison has to come before end, whose drop empties m_sent.
    WriteCheck check = checkWrite(m_sent, readBack);
    m_lastCheck = check;
    if (check.verified())
        return end(JobOutcome::Succeeded, withNumbers(kVerifiedText, {check.checked}));
    std::string detail;
    for (const ParameterMismatch& m : check.mismatches) {
        if (!detail.empty()) detail += "; ";
        detail += mismatchLine(m);
    }
    const int differing = static_cast<int>(check.mismatches.size());
    return end(JobOutcome::Failed, withNumbers(kMismatchText, {differing, check.checked}), detail);
}

JobResult WriteVerifier::finishNotBack() {
    return end(JobOutcome::Failed, kNotBackText);
}

JobResult WriteVerifier::finishOtherDevice(const std::string& deviceId) {
    return end(JobOutcome::Failed, withText(kOtherDeviceText, deviceId));
}

JobResult WriteVerifier::end(JobOutcome outcome, std::string text, std::string detail) {
    drop();
    return JobResult{session_job::kWriteVerification, outcome, std::move(text), std::move(detail)};
}

std::string mismatchLine(const ParameterMismatch& m) {
    std::string line = "[" + m.section + "] " + m.parameter;
    if (!m.name.empty()) line += " (" + m.name + ")";
    line += ": sent \"" + m.sent + "\", found ";
    // Left unquoted, so a parameter missing from the read-back can't be mistaken for one found
    // empty, which prints as "".
    line += m.notRead ? std::string("nothing (not in the configuration read back)")
                      : "\"" + m.found + "\"";
    return line;
}

}  // namespace ostrel
