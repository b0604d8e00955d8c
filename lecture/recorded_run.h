#pragma once

// The run the lecture view shows: recorded through the public API, which the web page shares.
#include "quillane/recorded_run.h"

namespace quillane::lecture {

using quillane::Features;
using quillane::RecordedRun;
using quillane::RecordRun;

}  // namespace quillane::lecture
