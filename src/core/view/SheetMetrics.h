#pragma once
// The fixed measures of the data input window, in pixels.

namespace kaldo::sheet {

inline constexpr int kRowHeight = 20;
inline constexpr int kHeaderHeight = 20;    // the column-header strip
inline constexpr int kRowHeaderWidth = 43;  // the row-header strip
inline constexpr int kColumnStep = 86;      // one horizontal scroll step
inline constexpr int kLineStep = 40;        // one vertical scroll step
inline constexpr int kMaxCoordinate = 32767;

}  // namespace kaldo::sheet
