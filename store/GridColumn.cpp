/*
 * Works on a grid's column table by index and maps alignment numbers to names and back. Indexes
 * returned here stay valid only while the columns keep their places in the table.
 */
#include "GridColumn.h"

#include <algorithm>
#include <array>

namespace ostrel {
namespace {

// Indexed by the grid_align values, so the names must stay in the order 0, 1, 2.
constexpr std::array<std::string_view, 3> kAlignmentNames = {"left", "right", "center"};

}  // namespace

std::vector<int> displayOrder(const GridColumns& columns) {
    std::vector<int> order;
    for (int i = 0; i < static_cast<int>(columns.size()); ++i) {
        if (columns[static_cast<std::size_t>(i)].isVisible()) order.push_back(i);
    }
    // Stable, so columns sharing a position stay in table order: positions 1, 0, 1 give the
    // indexes 1, 0, 2.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        return columns[static_cast<std::size_t>(a)].position <
               columns[static_cast<std::size_t>(b)].position;
    });
    return order;
}

int findColumn(const GridColumns& columns, std::string_view key) {
    for (std::size_t i = 0; i < columns.size(); ++i) {
        if (columns[i].key == key) return static_cast<int>(i);
    }
    return -1;
}

std::string_view alignmentName(int alignment) {
    if (alignment < 0 || alignment >= static_cast<int>(kAlignmentNames.size()))
        return kAlignmentNames[0];
    return kAlignmentNames[static_cast<std::size_t>(alignment)];
}

int alignmentOfName(std::string_view name) {
    for (std::size_t i = 0; i < kAlignmentNames.size(); ++i) {
        if (kAlignmentNames[i] == name) return static_cast<int>(i);
    }
    return grid_align::kLeft;
}

}  // namespace ostrel
