/*
 * Checks how a stimulus number maps to a cell of eight columns and five rows and from there to its
 * anchors in both grids. One test pins chosen numbers, the other walks through all stimuli.
 */
#include "ui/grid_cell.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>

#include "model/constants.h"

namespace quillane {
namespace {

struct CellCase {
  int k;
  int column, row;
  Anchor stimulus, memory;
};

// Columns count from 1, rows from 0. Stimulus 9 is column 1, row 1: x is 10 + 25 or 360 + 25, y is
// 55 + 30.
TEST(GridCell, PlacesStimuliRowByRowInBothGrids) {
  const CellCase cases[] = {
      {1, 1, 0, {35, 55}, {385, 55}},    {7, 7, 0, {185, 55}, {535, 55}},
      {8, 8, 0, {210, 55}, {560, 55}},   {9, 1, 1, {35, 85}, {385, 85}},
      {16, 8, 1, {210, 85}, {560, 85}},  {32, 8, 3, {210, 145}, {560, 145}},
      {33, 1, 4, {35, 175}, {385, 175}}, {39, 7, 4, {185, 175}, {535, 175}},
  };
  for (const CellCase& c : cases) {
    SCOPED_TRACE(c.k);
    EXPECT_EQ(GridCell(c.k).column, c.column);
    EXPECT_EQ(GridCell(c.k).row, c.row);
    EXPECT_EQ(StimulusAnchor(c.k), c.stimulus);
    EXPECT_EQ(MemoryAnchor(c.k), c.memory);
  }
}

// The set drops duplicates, so 39 entries prove distinct cells.
TEST(GridCell, GivesEveryStimulusItsOwnCellAndLeavesTheFortiethEmpty) {
  std::set<std::pair<int, int>> cells;
  for (int k = 1; k <= StimulusCount; ++k) {
    const CellPosition cell = GridCell(k);
    EXPECT_GE(cell.column, 1);
    EXPECT_LE(cell.column, 8);
    EXPECT_GE(cell.row, 0);
    EXPECT_LE(cell.row, 4);
    cells.insert({cell.column, cell.row});
  }
  EXPECT_EQ(cells.size(), 39u);
  EXPECT_FALSE(cells.contains({8, 4}));
}

}  // namespace
}  // namespace quillane
