#include "app/csv_rows.h"

#include <charconv>

#include "run/batch_statistics.h"

namespace quillane {
namespace {

template <class T>
char* Field(char* at, T value) {
  at = std::to_chars(at, at + 32, value).ptr;
  *at = ',';
  return at + 1;
}

}  // namespace

std::size_t FormatCsvRow(const RunRecord& run, char* out) {
  char* at = out;
  at = Field(at, run.run);
  at = Field(at, run.seed);
  at = Field(at, run.results.z[0]);
  at = Field(at, run.results.z[1]);
  for (const auto& [group, valence] : RecallCells)
    at = Field(at, run.results.counts[group][valence]);
  at = Field(at, run.results.faded);
  at[-1] = '\n';
  return static_cast<std::size_t>(at - out);
}

}  // namespace quillane
