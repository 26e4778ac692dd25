#pragma once
// The accumulation buffer shared by the reply parsers. A chunk is appended only while the total
// stays below 65535 bytes; otherwise the buffer is cleared and the chunk is dropped, and the
// dialogue waits for the next reply.
#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>

namespace ostrel {

class ReplyBuffer {
public:
    static constexpr std::size_t kCapacity = 65535;

    // Returns false when the chunk did not fit (the buffer is then empty).
    bool append(std::string_view chunk);
    void clear() { m_text.clear(); }
    // Keeps the first length bytes.
    void cut(std::size_t length) { m_text.resize(std::min(length, m_text.size())); }
    void assign(std::string text);

    const std::string& text() const { return m_text; }
    // For edits in place (removing the device's log lines); the capacity rule still holds as
    // an edit only shortens the text.
    std::string& editableText() { return m_text; }
    bool empty() const { return m_text.empty(); }
    bool contains(std::string_view marker) const {
        return m_text.find(marker) != std::string::npos;
    }
    bool endsWith(std::string_view tail) const;
    bool is(std::string_view exact) const { return m_text == exact; }

private:
    std::string m_text;
};

}  // namespace ostrel
