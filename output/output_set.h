#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "output/output_file.h"

namespace quillane {

// Files that belong together (a batch's CSV, points CSV, charts and state), put in place together
// or not at all. Commit first writes out and syncs every file; only when all of them are complete
// are the regular targets put in place, one after another with every signal that can be held
// held. A file that cannot be put in place puts back those before it: each replaced file is kept
// under a hidden name in its folder until all are in place. What was written through (a device,
// a FIFO, standard output) cannot be taken back.
class OutputSet {
 public:
  // The files are put in place in the order added. The set does not own them.
  void Add(OutputFile& file);
  // Fails naming the file, or as interrupted when a signal came first.
  Result<> Commit();

  // Called before each file is put in place, with its place in the order: a seam for tests, which
  // make the next step fail or send a signal there.
  void BeforePlacing(std::function<void(std::size_t)> hook) { beforePlacing_ = std::move(hook); }

 private:
  std::unexpected<Error> Fail(std::unexpected<Error> error);
  Result<> PlaceAll();

  std::vector<OutputFile*> files_;
  std::function<void(std::size_t)> beforePlacing_;
};

}  // namespace quillane
