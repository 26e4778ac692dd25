#include "GridRowImages.h"

namespace ostrel::ui {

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
