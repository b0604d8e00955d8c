#pragma once

// Tables as R data frames.

#include <Rcpp.h>

#include <string_view>

namespace quillane::r {

// A CSV of numbers as the programs write it (a header, no quotes), each cell read to the last
// bit; an empty cell is NA.
Rcpp::List CsvFrame(std::string_view text);

// A data frame of the columns, each of `rows` values.
Rcpp::List Frame(Rcpp::List columns, R_xlen_t rows);

}  // namespace quillane::r
