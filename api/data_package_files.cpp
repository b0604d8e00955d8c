/*
 * Works out which data package files go beside a set of CSV outputs, one for each folder, and
 * lists in each the CSVs of that folder.
 */
#include "quillane/data_package_files.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "quillane/output.h"

namespace quillane {

std::vector<DataPackageFile> DataPackagesOf(const std::vector<PackagedCsv>& csvs) {
  std::vector<DataPackageFile> packages;
  for (const PackagedCsv& csv : csvs) {
    if (!csv.target) continue;
    const OutputTarget target = ResolveOutputTarget(*csv.target);
    // A CSV that goes to another kind of target gets no package.
    if (target.kind != OutputTarget::Kind::New && target.kind != OutputTarget::Kind::Regular)
      continue;
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::weakly_canonical(target.folder, error);
    // The canonical form lets two spellings of one folder share a package; if it fails, the folder
    // is taken as given.
    const std::string path =
        (error ? std::filesystem::path(target.folder) : folder) / DataPackageName;
    auto package = std::ranges::find(packages, path, &DataPackageFile::path);
    if (package == packages.end()) package = packages.insert(packages.end(), {path, {}});
    package->resources.push_back({csv.resource, target.name, csv.header});
  }
  return packages;
}

}  // namespace quillane
