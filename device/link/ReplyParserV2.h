#pragma once
// ParseReplyV2: the second-generation console. Replies end with the prompt "qx:>\r\n"; the
// device also prints its own log lines and pushes "TOOL>" status lines at any time.
#include "device/link/JobSequencer.h"
#include "device/link/LinkContext.h"
#include "device/link/ReplyHandlers.h"

#include <functional>
#include <string>
#include <string_view>

namespace ostrel {

// Removes the device's log lines ("I 12:34:56 SOURCE__::text\r\n": level D, I or E, a blank,
// the time, a blank, an 8-character source and "::") that start a line of the text, each up to
// and including its "\r\n"; a log line still without its "\r\n" is left for the next call.
// Lines starting before `from` minus the length of a log line head are taken as already
// checked (the parser passes the length the text had before the last chunk).
void removeDeviceLogLines(std::string& text, std::size_t from = 0);

class ReplyParserV2 {
public:
    static constexpr int kIdentifyAfterReadyMs = 250;
    static constexpr int kFirstRoundSoonMs = 1;
    static constexpr int kFirstRoundLaterMs = 5000;

    ReplyParserV2(LinkContext& ctx, JobSequencer& sequencer, ReplyHandlers& handlers)
        : m_ctx(ctx), m_sequencer(sequencer), m_handlers(handlers) {}

    // The device rejected the password: the link is closed (posted by the owner).
    void setDisconnectRequest(std::function<void()> request) { m_disconnect = std::move(request); }

    void feed(std::string_view chunk);

private:
    // The reply before a prompt; the caller clears the buffer afterwards.
    void completeReply();
    void replyByJob();
    void factoryStepAnswered();
    void partialReply();

    LinkContext& m_ctx;
    JobSequencer& m_sequencer;
    ReplyHandlers& m_handlers;
    std::function<void()> m_disconnect;
};

}  // namespace ostrel
