#include "GridRowImages.h"

#include <cstring>

namespace ostrel::ui {

// Eight bytes at a time, each mixed in by a multiplication: keys are a few hundred bytes, and
// a row is looked up at every paint.
std::size_t GridRowImages::KeyHash::operator()(const std::string& key) const {
    constexpr std::uint64_t kMultiplier = 0x9E3779B97F4A7C15ULL;
    std::uint64_t hash = key.size() * kMultiplier;
    std::size_t i = 0;
    for (; i + sizeof(std::uint64_t) <= key.size(); i += sizeof(std::uint64_t)) {
        std::uint64_t word = 0;
        std::memcpy(&word, key.data() + i, sizeof word);
        hash = (hash ^ word) * kMultiplier;
        hash ^= hash >> 29;
    }
    std::uint64_t tail = 0;
    std::memcpy(&tail, key.data() + i, key.size() - i);
    hash = (hash ^ tail) * kMultiplier;
    return static_cast<std::size_t>(hash ^ (hash >> 32));
}

const QImage* GridRowImages::find() const {
    const auto found = m_images.find(m_key);
    return found != m_images.end() ? &found->second : nullptr;
}

const QImage& GridRowImages::keep(QImage image) {
    if (m_bytes + image.sizeInBytes() > kByteLimit) clear();
    m_bytes += image.sizeInBytes();
    return m_images.insert_or_assign(m_key, std::move(image)).first->second;
}

void GridRowImages::clear() {
    m_images.clear();
    m_bytes = 0;
}

}  // namespace ostrel::ui
