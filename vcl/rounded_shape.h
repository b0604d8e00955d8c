#pragma once

namespace vcl {

// The pixels of a box of width × height pixels whose corners are cut by an ellipse of
// cornerWidth × cornerHeight (both clamped to the box; 0 gives square corners, the full box
// gives an ellipse). Every row is one run of pixels, centred in the box, and the runs never
// widen from the middle rows outwards.
//
// Corner ellipse of w × h pixels: it passes through the centres of its outermost pixels, so its
// half axes are (w − 1) / 2 and (h − 1) / 2 about the box centre. A pixel belongs to it when, in
// its row or in its column, its centre lies within half a pixel of the ellipse's extent there.
// This keeps the four extreme rows and columns in use, and it cuts the corner pixel of a 3 × 3
// ellipse.
class RoundedShape {
 public:
  RoundedShape(int width, int height, int cornerWidth, int cornerHeight);

  int Width() const { return width_; }
  int Height() const { return height_; }
  // How many pixels of row 0 <= row < Height() are left out at each end.
  int Inset(int row) const;

 private:
  int width_;
  int height_;
  int cornerWidth_;
  int cornerHeight_;
};

}  // namespace vcl
