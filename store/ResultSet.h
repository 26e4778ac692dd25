#pragma once
// The rows of one query: every cell a NUL-terminated UTF-8 text in one growing text pool, with
// a table of 32-bit offsets into it. The first 2 x columns texts are the header (for each
// column the SQLite type code of the first row as decimal text, then the column name); data
// cells follow row by row. A NULL cell is stored as an empty text.
//
// Rows and columns count from 1. A result set belongs to one caller; the caller must not run
// two queries into the same result set at once.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace ostrel {

class CodePage;

class ResultSet {
public:
    // The pool and the offset table start at, and grow by, this many bytes.
    static constexpr std::size_t kGrowthStep = 64 * 1024;
    // A pool at least this large is released, not reused, when the next query begins.
    static constexpr std::size_t kReuseLimit = 16 * 1024 * 1024;

    ResultSet() = default;
    ~ResultSet();
    ResultSet(const ResultSet&) = delete;
    ResultSet& operator=(const ResultSet&) = delete;
    ResultSet(ResultSet&& other) noexcept;
    ResultSet& operator=(ResultSet&& other) noexcept;

    int rowCount() const { return m_rowCount; }
    int columnCount() const { return m_columnCount; }  // -1 until a row has been seen

    // The cell's text; empty when row or column is below 1 or beyond the counts.
    std::string_view cellView(int row, int column) const;
    std::string cellText(int row, int column) const { return std::string(cellView(row, column)); }
    // The cell read as a signed decimal integer: leading white space skipped, reading stops at
    // the first character that is not a digit; 0 when there is none.
    long long cellNumber(int row, int column) const;
    // The cell in the 8-bit code page.
    std::string cellNarrowText(int row, int column, const CodePage& codePage) const;
    // Number of characters of the cell; 0 when row or column is below 1, -1 when the pool is
    // missing or the cell lies beyond the counts.
    long cellLength(int row, int column) const;

    // Header of a column (1-based): SQLite type code of the first row (1 integer, 2 real,
    // 3 text, 4 blob, 5 null) and the column name.
    int columnType(int column) const;
    std::string_view columnName(int column) const;

    // Memory figures for the SQL log.
    std::size_t poolUsed() const { return m_poolUsed; }
    std::size_t poolSize() const { return m_poolSize; }
    std::size_t offsetBytesUsed() const { return m_offsetCount * sizeof(std::uint32_t); }
    std::size_t offsetTableSize() const { return m_offsetCapacity * sizeof(std::uint32_t); }

    // Filling, used by the query loop.
    // Readies the set for a new query: a pool below the reuse limit is zeroed and kept, a
    // larger one is released and allocated anew at one growth step. False without memory.
    bool prepareForQuery();
    // Sets the column count and makes room for the header, whose 2 x columns texts the
    // caller appends next. False without memory.
    bool beginRows(int columns);
    // Starts a new row: makes room for its offsets. False without memory.
    bool addRow();
    // Appends one text (the next cell, or a header text), up to its first NUL. False without
    // memory.
    bool appendText(std::string_view text);
    // Starts a new row and appends its cells (one per column, none holding a NUL) with one
    // reservation for all of them. False without memory.
    bool appendRow(const std::string_view* cells);
    // Releases all memory.
    void release();

private:
    std::string_view textAt(std::size_t index) const;
    bool reserveOffsets(std::size_t entries);
    bool reservePool(std::size_t bytes);

    char* m_pool = nullptr;
    std::size_t m_poolSize = 0;
    std::size_t m_poolUsed = 0;
    std::uint32_t* m_offsets = nullptr;
    std::size_t m_offsetCapacity = 0;  // in entries
    std::size_t m_offsetCount = 0;
    int m_columnCount = -1;
    int m_rowCount = 0;
};

}  // namespace ostrel
