/*
 * Creates every output file of a batch before the first run and commits them as one set at the
 * end, so that a path that cannot be written is found before time is spent on the runs. The
 * constructor refuses outputs that clash, then opens the files and writes the data packages.
 * Opened must be asked next, as it is the only report of what went wrong there. Finish writes the
 * texts and commits, while Discard drops the files. The named pointers only look into files_,
 * which owns them.
 */
#include "python/batch_files.h"

#include "quillane/charts.h"
#include "quillane/data_package_files.h"
#include "quillane/report.h"

namespace quillane::python {
namespace {

// The packages are checked with the named outputs, since their paths are not given by the caller
// and could still meet one that is.
Result<> Distinct(const Request& r, const std::vector<DataPackageFile>& packages) {
  std::vector<NamedOutput> given;
  for (const auto& [field, target] : {std::pair{"csv", &r.csv},
                                      {"points_csv", &r.pointsCsv},
                                      {"plot", &r.plot},
                                      {"state", &r.state}})
    if (*target) given.push_back({field, **target});
  for (const DataPackageFile& package : packages)
    given.push_back({"the data package", package.path});
  return CheckDistinctOutputs(given);
}

}  // namespace

// Both references are kept, so the request and the design must outlive this object.
BatchFiles::BatchFiles(const Request& request, const BatchDesign& design,
                       const std::string& program, const std::string& experiment)
    : request_(request), design_(design) {
  // RunCsv is built here only for its header, because a package is written before any row exists.
  const std::vector<DataPackageFile> packages =
      DataPackagesOf({{"runs", request.csv, RunCsv(design.sweeps, design.points).Header()},
                      {"points", request.pointsCsv, PointsCsvHeader(design.sweeps)}});
  if (Result<> distinct = Distinct(request, packages); !distinct) {
    // Nothing is open yet, so a refused request leaves files_ empty and the named pointers null.
    refused_ = distinct.error();
    return;
  }
  csv_ = Open(request.csv);
  points_ = Open(request.pointsCsv);
  plot_ = Open(request.plot);
  state_ = Open(request.state);
  const Provenance provenance = ProvenanceOf(design, program, "", experiment);
  // A package that could not be written is reported by Opened, before the batch runs.
  for (const DataPackageFile& package : packages)
    if (OutputFile* file = Open(package.path); file->Status())
      (void)file->Write(DataPackageText(provenance, package.resources));
}

OutputFile* BatchFiles::Open(const std::optional<std::string>& target) {
  if (!target) return nullptr;
  // Each file has its own unique_ptr, so the pointer returned stays valid when files_ grows and
  // moves its elements.
  return files_.emplace_back(std::make_unique<OutputFile>(*target)).get();
}

Result<> BatchFiles::Opened() const {
  // The refusal has to come first: files_ is empty then, and the loop alone would report success.
  if (refused_) return std::unexpected(*refused_);
  for (const auto& file : files_)
    if (Result<> status = file->Status(); !status) return status;
  return {};
}

Result<> BatchFiles::Finish(const std::string& runsCsv,
                            const std::vector<BatchStatistics>& points) {
  if (csv_)
    if (Result<> written = csv_->Write(runsCsv); !written) return written;
  if (points_)
    if (Result<> written = points_->Write(PointsCsvText(design_, points)); !written) return written;
  if (plot_) {
    if (Result<> drawn = WriteChartsPicture(*plot_, *request_.plot, design_, points, SweepMeasures,
                                            request_.plotSlice);
        !drawn)
      return drawn;
  }
  // The set takes in the state file and the packages too, which were written outside this method.
  // An early return above commits none of them.
  OutputSet set;
  for (const auto& file : files_) set.Add(*file);
  return set.Commit();
}

void BatchFiles::Discard() {
  for (const auto& file : files_) file->Discard();
}

}  // namespace quillane::python
