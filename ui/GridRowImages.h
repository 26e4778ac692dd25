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
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>

namespace ostrel::ui {

class GridRowImages {
public:
    static constexpr qsizetype kByteLimit = 16 * 1024 * 1024;

    // What the whole row's pixels depend on.
    struct RowKey {
        std::uint64_t pixelRatioBits;
        int width;
        int height;
        int background;
        int gridLine;  // kNoColour without grid lines
    };
    // And each cell's, followed by its text.
    struct CellKey {
        const void* font;
        std::uint64_t textBytes;
        int x;  // from the row's left edge
        int width;
        int column;
        int alignment;
        int text;
        int background;
    };

    // The key of the next row is built from nothing.
    void beginKey(const RowKey& row) {
        m_key.clear();
        add(row);
    }
    void addCell(const CellKey& cell, std::string_view text) {
        add(cell);
        m_key.append(text);
    }

    // The image kept for the key; a null image for a row that is drawn directly; nullptr when
    // the row is not known.
    const QImage* find() const;
    // Keeps the image (a null one: the row is drawn directly) under the key.
    const QImage& keep(QImage image);
    void clear();

private:
    template <typename T>
    void add(const T& value) {
        // Every byte of the value is a field (no padding): equal fields make equal keys.
        static_assert(std::has_unique_object_representations_v<T>);
        m_key.append(reinterpret_cast<const char*>(&value), sizeof value);
    }
    struct KeyHash {
        std::size_t operator()(const std::string& key) const;
    };

    std::string m_key;
    std::unordered_map<std::string, QImage, KeyHash> m_images;
    qsizetype m_bytes = 0;
};

}  // namespace ostrel::ui
