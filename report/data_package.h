#pragma once

#include <string>
#include <vector>

#include "sweep/provenance.h"
#include "sweep/sweep_values.h"

// The description of a batch's CSV files that is written beside them: a Frictionless Data
// Package (datapackage.json) with the table schema of each file and the batch's provenance, so
// that the CSVs stay plain for any CSV reader.
namespace quillane {

inline constexpr const char* DataPackageName = "datapackage.json";

// One CSV file of the package.
struct DataResource {
  std::string name;    // "runs" or "points"
  std::string path;    // relative to the package's folder
  std::string header;  // the CSV's first line, with or without its newline
};

// The package's JSON text, ended by a newline. Columns named as a swept parameter take that
// parameter's type; counts, seeds and indices are integers; the rest are numbers, an empty field
// meaning no value. Bytes of a name that are not UTF-8 are written as U+FFFD.
std::string DataPackageText(const Provenance& provenance, const std::vector<DataResource>& files);

// A fit's package: its name is "quillane-fit" and its title the fit's own first line, since the
// provenance's caption ("seed S · N runs") describes a batch.
std::string FitDataPackageText(const Provenance& provenance, const std::vector<DataResource>& files,
                               const std::string& title);

}  // namespace quillane
