#pragma once
// The event list: the alarm events the device has stored and reported, one row per event,
// eleven text cells as the Event page shows them. Filled from the four event texts of the
// device (formats A to D, see EventFormats.h) by LiveDevice, also while no page shows it;
// read by the Event page and the CLI. Loop thread only.
#include <array>
#include <cstddef>
#include <string>
#include <vector>

namespace ostrel {

// Columns of a row, in the order of the page.
namespace event_column {
inline constexpr int kNumber = 0;       // "Nr."
inline constexpr int kSource = 1;       // "Source"
inline constexpr int kText = 2;         // "Event": the Contact ID code's text
inline constexpr int kCode = 3;         // "Code"
inline constexpr int kGroup = 4;        // "Group"
inline constexpr int kZone = 5;         // "Zn/Us"
inline constexpr int kReceiveTime = 6;  // "Receive time"
inline constexpr int kPathA = 7;        // "Path #A" to "Path #D": 7 to 10
inline constexpr int kCount = 11;
}  // namespace event_column

struct EventRow {
    static constexpr int kPathCount = 4;

    unsigned long number = 0;
    std::array<std::string, event_column::kCount> cells;

    const std::string& cell(int column) const { return cells[static_cast<std::size_t>(column)]; }
    std::string& cell(int column) { return cells[static_cast<std::size_t>(column)]; }
    // Path 0 to 3 (A to D): the acknowledgement time, "-" or empty.
    const std::string& pathCell(int path) const { return cell(event_column::kPathA + path); }
    std::string& pathCell(int path) { return cell(event_column::kPathA + path); }
};

class EventList {
public:
    const std::vector<EventRow>& rows() const { return m_rows; }
    std::size_t size() const { return m_rows.size(); }
    bool empty() const { return m_rows.empty(); }
    // The row of the event number; null when it is not listed.
    EventRow* find(unsigned long number);
    const EventRow* find(unsigned long number) const;
    // Inserts at position (clamped to the list) and returns the new row.
    EventRow& insertAt(std::size_t position, unsigned long number);
    EventRow& append(unsigned long number) { return insertAt(m_rows.size(), number); }
    // The row of the event number at position (clamped): a listed row is moved there with its
    // cells, an unlisted one is inserted.
    EventRow& placeAt(std::size_t position, unsigned long number);
    void clear() { m_rows.clear(); }

private:
    std::vector<EventRow> m_rows;
};

}  // namespace ostrel
