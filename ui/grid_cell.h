#pragma once

// The two 8-column grids of the work area: the stimulus grid on the left and the memory grid
// inside the thought bubble. Stimulus k and trace k take the same cell in their grids.
namespace quillane {

inline constexpr int GridColumns = 8;
inline constexpr int GridRows = 5;
inline constexpr int GridColumnPitch = 25;
inline constexpr int GridRowPitch = 30;
inline constexpr int StimulusGridLeft = 10;
inline constexpr int MemoryGridLeft = 360;
inline constexpr int GridTop = 55;

struct CellPosition {
  int column;  // 1 to 8
  int row;     // 0 to 4
};

// Cell of stimulus or trace k (1 to 39): stimulus 1 at the top left, 8 at the end of the first
// row; the 40th cell (column 8, row 4) stays empty.
constexpr CellPosition GridCell(int k) {
  const int column = k % GridColumns;
  return {column == 0 ? GridColumns : column, (k - 1) / GridColumns};
}

struct Anchor {
  int x;
  int y;
  constexpr bool operator==(const Anchor&) const = default;
};

constexpr Anchor StimulusGridAnchor(CellPosition cell) {
  return {StimulusGridLeft + GridColumnPitch * cell.column, GridTop + GridRowPitch * cell.row};
}
constexpr Anchor MemoryGridAnchor(CellPosition cell) {
  return {MemoryGridLeft + GridColumnPitch * cell.column, GridTop + GridRowPitch * cell.row};
}
constexpr Anchor StimulusAnchor(int k) {
  return StimulusGridAnchor(GridCell(k));
}
constexpr Anchor MemoryAnchor(int k) {
  return MemoryGridAnchor(GridCell(k));
}

}  // namespace quillane
