/*
 * Walks the factory write through its jobs, each confirmation setting the next job and sending its
 * command. Success and refusal both decide the ending first and then log the device out.
 */
#include "FactoryWrite.h"

#include "device/link/CommandSender.h"
#include "device/link/Commands.h"

namespace ostrel {

void FactoryWrite::macWritten() {
    LinkState& s = m_ctx.state;
    // A repeated confirmation does nothing: the first one has already moved the job on to 14.
    if (s.job() != job::kFactoryMac) return;
    s.setJob(job::kFactoryDate);
    m_ctx.sender.send(cmd::setManufacture(s.version(), s.factoryManufacture));
}

void FactoryWrite::manufactureWritten() {
    if (m_ctx.state.job() != job::kFactoryDate) return;
    m_ctx.state.setJob(job::kFactoryFormat);
    m_ctx.sender.send(isV1() ? cmd::kFormatV1 : cmd::kFormatV2);
}

void FactoryWrite::formatted() {
    if (m_ctx.state.job() != job::kFactoryFormat) return;
    m_ctx.sender.send(cmd::kIdent);
}

void FactoryWrite::identified() {
    m_ending.decide(job::kFactoryMac, JobOutcome::Succeeded, m_ctx.identity.deviceId);
    m_ctx.sender.sendExit();
}

void FactoryWrite::refused() {
    m_ending.decide(job::kFactoryMac, JobOutcome::Failed, kRefusedText);
    m_ctx.sender.sendExit();
}

}  // namespace ostrel
