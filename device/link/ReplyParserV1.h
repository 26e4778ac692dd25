#pragma once
// ParseReplyV1: the first-generation console. A reply is complete when the buffer ends with
// the prompt "\r\n> "; a few markers act before the prompt arrives.
#include "device/link/JobSequencer.h"
#include "device/link/LinkContext.h"
#include "device/link/ReplyHandlers.h"

#include <string_view>

namespace ostrel {

class ReplyParserV1 {
public:
    ReplyParserV1(LinkContext& ctx, JobSequencer& sequencer, ReplyHandlers& handlers)
        : m_ctx(ctx), m_sequencer(sequencer), m_handlers(handlers) {}

    void feed(std::string_view chunk);

private:
    // Returns false when the reply was left in the buffer for its reader.
    bool completeReply();
    void partialReply(std::string_view chunk);
    void takeStatusReport();

    LinkContext& m_ctx;
    JobSequencer& m_sequencer;
    ReplyHandlers& m_handlers;
};

}  // namespace ostrel
