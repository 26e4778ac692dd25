#pragma once
// The colours of the Event page's path cells: an acknowledged cell (a time or "-") in cadet
// blue; an empty one by the live state of its path: white while the path has no state, light
// coral on error, pale golden rod otherwise. The other cells are striped: white smoke on even
// row positions, white on odd ones.
namespace ostrel::ui {

inline constexpr int kEventEvenRow = 0xF5F5F5;  // white smoke
inline constexpr int kEventOddRow = 0xFFFFFF;

// 0xRRGGBB background of a path cell.
int pathCellBackground(bool acknowledged, int pathState);

}  // namespace ostrel::ui
