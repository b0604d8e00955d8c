#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace quillane {

// Rows numbered from 1 (row 0 exists and stays unused), each of `width` values, in one block.
// Reshaping within the largest shape reserved allocates nothing, so a state sized once for the
// largest design it meets runs any smaller one without touching the heap.
template <class T>
class NumberedRows {
 public:
  NumberedRows() = default;
  NumberedRows(int rows, int width) { Shape(rows, width); }

  // Every value zero when the shape changes; the values are kept when it stays the same.
  void Shape(int rows, int width) {
    if (rows == rows_ && width == width_) return;
    rows_ = rows;
    width_ = width;
    data_.assign(static_cast<std::size_t>(rows + 1) * static_cast<std::size_t>(width), T{});
  }
  void Reserve(int rows, int width) {
    data_.reserve(static_cast<std::size_t>(rows + 1) * static_cast<std::size_t>(width));
  }
  void Fill(T value) { data_.assign(data_.size(), value); }

  int Rows() const { return rows_; }
  int Width() const { return width_; }
  std::span<T> operator[](int k) { return {data_.data() + Offset(k), Size(width_)}; }
  std::span<const T> operator[](int k) const { return {data_.data() + Offset(k), Size(width_)}; }
  // Rows 0 .. Rows() one after another.
  T* Data() { return data_.data(); }
  const T* Data() const { return data_.data(); }

  bool operator==(const NumberedRows&) const = default;

 private:
  static std::size_t Size(int n) { return static_cast<std::size_t>(n); }
  std::size_t Offset(int k) const { return Size(k) * Size(width_); }

  int rows_ = 0;
  int width_ = 0;
  std::vector<T> data_;
};

// Feature vectors: row k holds features 1 .. Width() - 1 of vector k, each +1, -1 or 0 (lost, or
// left out of a probe); element 0 is unused.
using FeatureRows = NumberedRows<std::int8_t>;
// One feature vector: features 1 .. size() - 1, element 0 unused.
using FeatureVector = std::span<std::int8_t>;
using ConstFeatureVector = std::span<const std::int8_t>;

}  // namespace quillane
