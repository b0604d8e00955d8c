// A sweep of the loss of features through the public API: 2,000 runs at each of three values,
// the table quillane-sim prints for the same sweep, and the mean z of group A at each point.
#include <atomic>
#include <cstdio>

#include "quillane/batch.h"
#include "quillane/parameters.h"
#include "quillane/report.h"

int main() {
  quillane::Batch batch{.runs = 2000, .seed = 1, .threads = 2};
  const quillane::Result<quillane::Sweep> loss = quillane::ReadSweep("loss=0.1:0.5:0.2");
  if (!loss) {
    std::fprintf(stderr, "%s\n", loss.error().message.c_str());
    return 2;
  }
  batch.sweeps.push_back(*loss);

  quillane::BatchObserver quiet;  // no per-run rows, no progress
  const std::atomic<bool> stop = false;
  const quillane::Result<quillane::BatchResult> result = quillane::RunBatch(batch, quiet, stop);
  if (!result) {
    std::fprintf(stderr, "%s\n", result.error().message.c_str());
    return 1;
  }
  std::fputs(quillane::ReportText(result->design, result->points).c_str(), stdout);
  for (std::size_t p = 0; p < result->points.size(); ++p)
    std::printf("loss %.1f: mean z_A %.4f\n", result->design.points[p].loss,
                result->points[p].zA.Mean());
  return 0;
}
