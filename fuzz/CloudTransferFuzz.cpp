// Random relay text through the transfer's readers, as the transfer takes them: each token an
// upload announcement, a chunk or a parameter answer. Never a crash, never a read or write
// outside the upload buffer, never a file above its limit, and every view of an answer inside
// the answer.
#include "cloud/session/ParameterReply.h"
#include "cloud/session/RelayTokens.h"
#include "cloud/session/UploadBuffer.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

// An empty view may point anywhere, even to null, so only a view with characters has its bounds
// checked.
bool inside(std::string_view part, std::string_view whole) {
    return part.empty() || (part.data() >= whole.data() &&
                            part.data() + part.size() <= whole.data() + whole.size());
}

// Aborts when the reader breaks one of its own rules, since the fuzzer reports an abort as a
// finding.
void checkReply(std::string_view body) {
    const ostrel::ParameterReply reply = ostrel::readParameterReply(body);
    if (!inside(reply.section, body) || !inside(reply.parameter, body) ||
        !inside(reply.value, body))
        std::abort();
    // A refusal must not also count as a named answer, and only a named answer may carry a value.
    if (reply.refused && reply.named) std::abort();
    if (!reply.named && !reply.value.empty()) std::abort();
    // Asked about its own section and parameter, a reply must say yes exactly when it is named.
    if (reply.answers(reply.section, reply.parameter) != reply.named) std::abort();
}

}  // namespace

// One upload buffer serves all tokens of an input, so announcements, chunks and repeats can meet
// in any order. Each call starts afresh, which keeps a finding reproducible.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace ostrel;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    UploadBuffer upload;
    bool chunksAsked = false;
    for (const std::string& token : splitRelayTokens(text)) {
        const std::string_view t(token);
        // substr copes with an empty token, where front would be undefined.
        if (t.substr(0, 1) == "<") {
            checkReply(t.substr(1));
        } else if (t == "$UL|READY") {
            // READY without a started upload asks for no chunks. It is tested before the
            // announcements because it begins with the same "$UL|".
            chunksAsked = upload.active();
        } else if (t.substr(0, 4) == "$UL|") {
            const UploadAnnouncement a = readUploadAnnouncement(t.substr(4));
            if (a.kind == UploadAnnouncement::Kind::Good) {
                // The size has to be within the limit before the buffer is started with it.
                if (a.size == 0 || a.size > UploadBuffer::kMaxSize) std::abort();
                upload.start(a.size, a.crc);
                // A new announcement needs its own READY before chunks are taken again.
                chunksAsked = false;
            }
        } else if (t.substr(0, 5) == "$IUL|" && chunksAsked) {
            const std::size_t before = upload.offset();
            const UploadBuffer::Chunk result = upload.take(t.substr(5));
            // An offset beyond the announced size would mean that a chunk was taken past the end.
            if (upload.offset() > upload.size()) std::abort();
            if (upload.nextCount() < 0 || upload.nextCount() > UploadBuffer::kChunkBytes)
                std::abort();
            // A chunk reported as ignored must not have moved the offset.
            if (result == UploadBuffer::Chunk::Ignored && upload.offset() != before) std::abort();
            // Every result other than More ends the chunks until the next READY, and the text must
            // then have the full announced size.
            if (result != UploadBuffer::Chunk::More) {
                chunksAsked = false;
                if (upload.text().size() != upload.size()) std::abort();
                // Run only to exercise the checksum code. Random input will seldom match, so
                // either answer is accepted.
                static_cast<void>(upload.crcMatches());
            }
            const int percent = upload.percent();
            // Once a chunk has been offered, the progress must lie between 50 and 100.
            if (percent < 50 || percent > 100) std::abort();
        }
    }
    return 0;
}
