#pragma once

#include <string>
#include <string_view>

#include "base/result.h"
#include "fit/abc_smc.h"

namespace quillane::fit {

// A checkpoint: the request a fit was run for (all that decides its result: the design, the
// priors, the data's statistics, the seed, the particles and the budget, not the threads),
// then the state it reached. Numbers are written exactly (hexadecimal floating point), so that
// a fit that goes on from it ends with the same bytes as one that never stopped.
std::string CheckpointText(const FitRequest& request, const FitState& state);

// The state in a checkpoint's text; a usage error when the checkpoint was written for another
// request, a failure when the text is not a checkpoint (or one that does not fit its request).
Result<FitState> ReadCheckpoint(std::string_view text, const FitRequest& request);

}  // namespace quillane::fit
