#pragma once

#include <optional>
#include <string>
#include <vector>

#include "quillane/report.h"

namespace quillane {

// A CSV a command writes, when it writes one (`target`), for its data package.
struct PackagedCsv {
  std::string resource;  // "runs", "points"
  const std::optional<std::string>& target;
  std::string header;
};

// A data package to write: its file and the CSVs beside it.
struct DataPackageFile {
  std::string path;
  std::vector<DataResource> resources;
};

// One package in the folder of each CSV written to a file (not to standard output or a device),
// naming the CSVs of that folder, in the order given.
std::vector<DataPackageFile> DataPackagesOf(const std::vector<PackagedCsv>& csvs);

}  // namespace quillane
