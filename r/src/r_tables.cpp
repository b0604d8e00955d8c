/*
 * Turns CSV text into an R data frame. CsvFrame cuts the text into lines and, with Split, into
 * cells, gathers these by column, and lets Column choose one type for each whole column before
 * Frame marks the list as a data frame. Until Column converts them, the cells are views into the
 * caller's text, which must stay alive during the call.
 */
#include "r/src/r_tables.h"

#include <charconv>
#include <cstdint>
#include <string>
#include <vector>

namespace quillane::r {
namespace {

std::vector<std::string_view> Split(std::string_view line) {
  std::vector<std::string_view> cells;
  for (std::size_t from = 0;;) {
    const std::size_t comma = line.find(',', from);
    // With no comma left, the length runs past the end and substr clips it to the rest of the
    // line. So "1,,3" gives "1", "" and "3", and a trailing comma gives an empty last cell.
    cells.push_back(line.substr(from, comma - from));
    if (comma == std::string_view::npos) return cells;
    from = comma + 1;
  }
}

double Number(std::string_view cell) {
  double value = NA_REAL;
  if (cell.empty()) return value;
  // from_chars accepts no leading '+', so it is dropped first. A cell not read to its end, such as
  // "1x", becomes NA.
  if (cell.front() == '+') cell.remove_prefix(1);
  const auto [end, error] = std::from_chars(cell.data(), cell.data() + cell.size(), value);
  if (error != std::errc() || end != cell.data() + cell.size()) return NA_REAL;
  return value;
}

// Whole numbers from 2^53 on (seeds) are not exact as R's numbers: a column with one is text.
bool Inexact(const std::vector<std::string_view>& cells) {
  for (std::string_view cell : cells) {
    std::uint64_t whole = 0;
    const auto [end, error] = std::from_chars(cell.data(), cell.data() + cell.size(), whole);
    // A cell counts as whole only when digits fill it, so "0.5" is passed over. For
    // 9007199254740992, which is 2^53, the shift gives 1 and the column becomes text.
    if (end == cell.data() + cell.size() &&
        (error == std::errc::result_out_of_range || (error == std::errc() && whole >> 53 != 0)))
      return true;
  }
  return false;
}

SEXP Column(const std::vector<std::string_view>& cells) {
  const auto rows = static_cast<R_xlen_t>(cells.size());
  if (Inexact(cells)) {
    Rcpp::CharacterVector column(rows);
    for (R_xlen_t row = 0; row < rows; ++row) column[row] = std::string(cells[row]);
    return column;
  }
  Rcpp::NumericVector column(rows);
  for (R_xlen_t row = 0; row < rows; ++row) column[row] = Number(cells[row]);
  return column;
}

}  // namespace

Rcpp::List Frame(Rcpp::List columns, R_xlen_t rows) {
  columns.attr("class") = "data.frame";
  // The compact form of row names 1..rows.
  columns.attr("row.names") = Rcpp::IntegerVector::create(NA_INTEGER, -static_cast<int>(rows));
  return columns;
}

Rcpp::List CsvFrame(std::string_view text) {
  std::vector<std::string_view> lines;
  for (std::size_t from = 0; from < text.size();) {
    const std::size_t end = std::min(text.find('\n', from), text.size());
    std::string_view line = text.substr(from, end - from);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (!line.empty()) lines.push_back(line);
    from = end + 1;
  }
  if (lines.empty()) return Frame(Rcpp::List(), 0);
  const std::vector<std::string_view> names = Split(lines.front());
  const auto rows = static_cast<R_xlen_t>(lines.size() - 1);
  std::vector<std::vector<std::string_view>> cells(names.size());
  for (R_xlen_t row = 0; row < rows; ++row) {
    const std::vector<std::string_view> line = Split(lines[row + 1]);
    // The header sets the width: a short line is filled up with empty cells, and cells beyond the
    // header are dropped.
    for (std::size_t c = 0; c < names.size(); ++c)
      cells[c].push_back(c < line.size() ? line[c] : std::string_view());
  }
  Rcpp::List frame(names.size());
  Rcpp::CharacterVector frameNames(names.size());
  for (std::size_t c = 0; c < names.size(); ++c) {
    frame[c] = Column(cells[c]);
    frameNames[c] = std::string(names[c]);
  }
  frame.names() = frameNames;
  return Frame(frame, rows);
}

}  // namespace quillane::r
