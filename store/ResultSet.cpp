#include "ResultSet.h"

#include "core/CodePage.h"
#include "core/Utf8.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace ostrel {
namespace {

// An exact multiple stays as it is and one byte more takes another whole step. 0 would give 0,
// hence the minimum of 1 in growBlock.
std::size_t roundUpToStep(std::size_t bytes) {
    const std::size_t step = ResultSet::kGrowthStep;
    return (bytes + step - 1) / step * step;
}

// Grows a zero-filled block to at least `needed` bytes in whole growth steps; the new space
// is zeroed. False (block unchanged) when memory cannot be had.
bool growBlock(void*& block, std::size_t& size, std::size_t needed) {
    if (needed <= size && block != nullptr) return true;
    const std::size_t newSize = roundUpToStep(needed == 0 ? 1 : needed);
    // On failure realloc keeps the old block, so the caller's pointer is replaced only after the
    // check.
    void* grown = std::realloc(block, newSize);
    if (grown == nullptr) return false;
    // Clears from the old size on, so size must be 0 whenever the block is null.
    std::memset(static_cast<char*>(grown) + size, 0, newSize - size);
    block = grown;
    size = newSize;
    return true;
}

}  // namespace

ResultSet::~ResultSet() {
    release();
}

ResultSet::ResultSet(ResultSet&& other) noexcept {
    *this = std::move(other);
}

ResultSet& ResultSet::operator=(ResultSet&& other) noexcept {
    // Without this test, release() would free the very blocks that are about to be taken over.
    if (this == &other) return *this;
    release();
    m_pool = std::exchange(other.m_pool, nullptr);
    m_poolSize = std::exchange(other.m_poolSize, 0);
    m_poolUsed = std::exchange(other.m_poolUsed, 0);
    m_offsets = std::exchange(other.m_offsets, nullptr);
    m_offsetCapacity = std::exchange(other.m_offsetCapacity, 0);
    m_offsetCount = std::exchange(other.m_offsetCount, 0);
    m_columnCount = std::exchange(other.m_columnCount, -1);
    m_rowCount = std::exchange(other.m_rowCount, 0);
    return *this;
}

void ResultSet::release() {
    std::free(m_pool);
    std::free(m_offsets);
    m_pool = nullptr;
    m_offsets = nullptr;
    m_poolSize = m_poolUsed = 0;
    m_offsetCapacity = m_offsetCount = 0;
    m_columnCount = -1;
    m_rowCount = 0;
}

// Empties the set but keeps blocks below kReuseLimit for the next query; larger ones are given
// back first. The counts are reset before reserving, so a failure still leaves an empty set.
bool ResultSet::prepareForQuery() {
    if (m_poolSize >= kReuseLimit) {
        std::free(m_pool);
        m_pool = nullptr;
        m_poolSize = 0;
    } else if (m_pool != nullptr) {
        std::memset(m_pool, 0, m_poolUsed);  // the space beyond was never written
    }
    // Old offsets need no clearing, since textAt refuses any index from m_offsetCount on.
    if (m_offsetCapacity * sizeof(std::uint32_t) >= kReuseLimit) {
        std::free(m_offsets);
        m_offsets = nullptr;
        m_offsetCapacity = 0;
    }
    m_poolUsed = 0;
    m_offsetCount = 0;
    m_columnCount = -1;
    m_rowCount = 0;
    return reservePool(kGrowthStep) && reserveOffsets(kGrowthStep / sizeof(std::uint32_t));
}

bool ResultSet::reservePool(std::size_t bytes) {
    void* block = m_pool;
    if (!growBlock(block, m_poolSize, bytes)) return false;
    m_pool = static_cast<char*>(block);
    return true;
}

bool ResultSet::reserveOffsets(std::size_t entries) {
    void* block = m_offsets;
    std::size_t bytes = m_offsetCapacity * sizeof(std::uint32_t);
    if (!growBlock(block, bytes, entries * sizeof(std::uint32_t))) return false;
    m_offsets = static_cast<std::uint32_t*>(block);
    // Taken from the rounded byte count, so the capacity can exceed the entries asked for.
    m_offsetCapacity = bytes / sizeof(std::uint32_t);
    return true;
}

// Must come before addRow, which sizes its reservation by this count.
bool ResultSet::beginRows(int columns) {
    m_columnCount = columns;
    return reserveOffsets(2 * static_cast<std::size_t>(columns));
}

bool ResultSet::addRow() {
    const auto columns = static_cast<std::size_t>(m_columnCount);
    // Counts the column entries and all rows with the new one: 3 columns and 4 rows present need 5
    // * 3 + 2 * 3 = 21 entries.
    if (!reserveOffsets((static_cast<std::size_t>(m_rowCount) + 1) * columns + 2 * columns))
        return false;
    ++m_rowCount;
    return true;
}

bool ResultSet::appendText(std::string_view text) {
    text = text.substr(0, text.find('\0'));  // a text ends at its first NUL
    if (m_offsetCount >= m_offsetCapacity && !reserveOffsets(m_offsetCount + 1)) return false;
    // Offsets are 32-bit: a pool that would pass 4 GiB counts as memory not obtained.
    if (m_poolUsed + text.size() + 1 > UINT32_MAX) return false;
    if (!reservePool(m_poolUsed + text.size() + 1)) return false;
    // An empty cell may come as a null pointer, which memcpy must not be given.
    if (!text.empty()) std::memcpy(m_pool + m_poolUsed, text.data(), text.size());
    m_pool[m_poolUsed + text.size()] = '\0';
    m_offsets[m_offsetCount++] = static_cast<std::uint32_t>(m_poolUsed);
    m_poolUsed += text.size() + 1;
    return true;
}

bool ResultSet::appendRow(const std::string_view* cells) {
    const auto columns = static_cast<std::size_t>(m_columnCount);
    std::size_t bytes = 0;
    for (std::size_t c = 0; c < columns; ++c) bytes += cells[c].size() + 1;
    if (!addRow() || !reserveOffsets(m_offsetCount + columns)) return false;
    if (m_poolUsed + bytes > UINT32_MAX || !reservePool(m_poolUsed + bytes)) return false;
    // Kept in locals: the bytes written through the pool pointer could otherwise be any member.
    char* const pool = m_pool;
    std::uint32_t* offsets = m_offsets + m_offsetCount;
    std::size_t used = m_poolUsed;
    for (std::size_t c = 0; c < columns; ++c) {
        const std::string_view text = cells[c];
        if (!text.empty()) std::memcpy(pool + used, text.data(), text.size());
        pool[used + text.size()] = '\0';
        *offsets++ = static_cast<std::uint32_t>(used);
        used += text.size() + 1;
    }
    m_poolUsed = used;
    m_offsetCount += columns;
    return true;
}

std::string_view ResultSet::textAt(std::size_t index) const {
    if (m_pool == nullptr || index >= m_offsetCount) return {};
    // Texts lie one after the other, each with its NUL: the next one's start gives the length.
    const std::size_t end = index + 1 < m_offsetCount ? m_offsets[index + 1] : m_poolUsed;
    return std::string_view(m_pool + m_offsets[index], end - m_offsets[index] - 1);
}

std::string_view ResultSet::cellView(int row, int column) const {
    if (row < 1 || column < 1 || m_pool == nullptr || column > m_columnCount || row > m_rowCount)
        return {};
    const auto columns = static_cast<std::size_t>(m_columnCount);
    // With 3 columns, row 2, column 1 is entry 2 * 3 + 1 * 3 + 0 = 9.
    return textAt(2 * columns + static_cast<std::size_t>(row - 1) * columns +
                  static_cast<std::size_t>(column - 1));
}

// Reads a leading integer and stops at the first other character: " -12.5" gives -12. Empty or
// non-numeric text gives 0, the same as a cell out of range.
long long ResultSet::cellNumber(int row, int column) const {
    const std::string_view text = cellView(row, column);
    std::size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    long long value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        if (value > 999999999999999999LL) break;  // far beyond any cell of the program
    }
    return negative ? -value : value;
}

std::string ResultSet::cellNarrowText(int row, int column, const CodePage& codePage) const {
    return codePage.fromUtf8(cellView(row, column));
}

// -1 marks a cell past the end or a set without data, which tells it from an empty cell; a row or
// column below 1 gives 0.
long ResultSet::cellLength(int row, int column) const {
    if (row < 1 || column < 1) return 0;
    if (m_pool == nullptr || column > m_columnCount || row > m_rowCount) return -1;
    return static_cast<long>(utf8::length(cellView(row, column)));
}

// The code is a single digit character, so "3" gives 3; 0 also covers an unknown column.
int ResultSet::columnType(int column) const {
    if (column < 1 || column > m_columnCount) return 0;
    const std::string_view code = textAt(2 * static_cast<std::size_t>(column - 1));
    return code.empty() ? 0 : code[0] - '0';
}

std::string_view ResultSet::columnName(int column) const {
    if (column < 1 || column > m_columnCount) return {};
    // The name follows the type code: column 2 has its type at entry 2 and its name at 3.
    return textAt(2 * static_cast<std::size_t>(column - 1) + 1);
}

}  // namespace ostrel
