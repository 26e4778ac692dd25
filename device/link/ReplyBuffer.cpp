#include "ReplyBuffer.h"

#include <algorithm>

namespace ostrel {

bool ReplyBuffer::append(std::string_view chunk) {
    if (m_text.size() + chunk.size() >= kCapacity) {
        m_text.clear();
        return false;
    }
    m_text.append(chunk);
    return true;
}

void ReplyBuffer::assign(std::string text) {
    m_text = std::move(text);
    if (m_text.size() >= kCapacity) m_text.clear();
}

bool ReplyBuffer::endsWith(std::string_view tail) const {
    return m_text.size() >= tail.size() &&
           m_text.compare(m_text.size() - tail.size(), tail.size(), tail) == 0;
}

}  // namespace ostrel
