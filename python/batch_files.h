#pragma once

// The files a batch from Python writes: its state, the per-run and points CSVs, the charts and
// the data packages beside the CSVs, all created before the runs and put in place together, or
// none of them.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "quillane/batch.h"
#include "quillane/output.h"
#include "quillane/request.h"

namespace quillane::python {

class BatchFiles {
 public:
  // Creates the files the request names; Opened() says whether they could be.
  BatchFiles(const Request& request, const BatchDesign& design, const std::string& program,
             const std::string& experiment);
  Result<> Opened() const;
  // The state file, when the request writes one.
  OutputFile* State() const { return state_; }
  // Writes the CSVs and the charts and puts every file in place.
  Result<> Finish(const std::string& runsCsv, const std::vector<BatchStatistics>& points);
  // Leaves nothing behind.
  void Discard();

 private:
  OutputFile* Open(const std::optional<std::string>& target);

  const Request& request_;
  const BatchDesign& design_;
  std::vector<std::unique_ptr<OutputFile>> files_;
  OutputFile* state_ = nullptr;
  OutputFile* csv_ = nullptr;
  OutputFile* points_ = nullptr;
  OutputFile* plot_ = nullptr;
  std::optional<Error> refused_;
};

}  // namespace quillane::python
