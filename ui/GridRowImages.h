#pragma once
// Whole rows of a grid, each drawn once (ground, texts and grid lines) into an opaque image that
// later paints copy in one piece. A row is found by a key made of everything its pixels depend
// on: its size, colours and grid lines, and for each cell its place, colours, font, alignment
// and text. Copying a row costs a fraction of filling its ground, copying each text onto it and
// drawing its lines, and a refilled list shows mostly the rows it showed before.
//
// The images are kept up to a byte limit; past it they are all forgotten and drawn again.
#include <QImage>

#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>

namespace ostrel::ui {

class GridRowImages {
public:
    static constexpr qsizetype kByteLimit = 16 * 1024 * 1024;

    // The key of the next row is built from nothing.
    void beginKey() { m_key.clear(); }
    template <typename T>
    void addToKey(const T& value) {
        static_assert(std::is_trivially_copyable_v<T>);
        m_key.append(reinterpret_cast<const char*>(&value), sizeof value);
    }
    // A text with its length (so that two texts never read as one).
    void addTextToKey(std::string_view text) {
        addToKey(text.size());
        m_key.append(text);
    }

    // The image kept for the key; a null image for a row that is drawn directly; nullptr when
    // the row is not known.
    const QImage* find() const;
    // Keeps the image (a null one: the row is drawn directly) under the key.
    const QImage& keep(QImage image);
    void clear();

private:
    std::string m_key;
    std::unordered_map<std::string, QImage> m_images;
    qsizetype m_bytes = 0;
};

}  // namespace ostrel::ui
