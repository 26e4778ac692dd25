/*
 * Keeps the rows in a vector in display order and finds them by a linear search on the event
 * number, so pointers and references handed out hold only until the next insert, move or clear.
 */
#include "EventList.h"

#include <algorithm>

namespace ostrel {

EventRow* EventList::find(unsigned long number) {
    auto it = std::find_if(m_rows.begin(), m_rows.end(),
                           [number](const EventRow& r) { return r.number == number; });
    return it == m_rows.end() ? nullptr : &*it;
}

const EventRow* EventList::find(unsigned long number) const {
    return const_cast<EventList*>(this)->find(number);
}

EventRow& EventList::insertAt(std::size_t position, unsigned long number) {
    position = std::min(position, m_rows.size());
    EventRow row;
    row.number = number;
    row.cell(event_column::kNumber) = std::to_string(number);
    return *m_rows.insert(m_rows.begin() + static_cast<std::ptrdiff_t>(position), std::move(row));
}

EventRow& EventList::placeAt(std::size_t position, unsigned long number) {
    auto it = std::find_if(m_rows.begin(), m_rows.end(),
                           [number](const EventRow& r) { return r.number == number; });
    if (it == m_rows.end()) return insertAt(position, number);
    EventRow row = std::move(*it);
    m_rows.erase(it);
    // The clamp follows the erase because the list is then one row shorter: with 3 rows, a move to
    // position 3 lands at 2, the new end.
    position = std::min(position, m_rows.size());
    return *m_rows.insert(m_rows.begin() + static_cast<std::ptrdiff_t>(position), std::move(row));
}

}  // namespace ostrel
