#pragma once

#include "model/outcome.h"

namespace quillane {

// What a run of the exemplar account hands on besides its log: its outcome.
using RunResults = Outcome;

}  // namespace quillane
