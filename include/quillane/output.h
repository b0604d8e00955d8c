#pragma once

// Files as every Quillane program writes them: an OutputFile is written to a temporary beside its
// target and put in place only when complete (Commit), or written straight through for devices,
// pipes and '-' (standard output). A file that failed or was discarded leaves nothing new.
//
//   quillane::OutputFile csv("runs.csv");
//   if (!csv.Ok() || !csv.Write(text) || !csv.Commit()) std::puts(csv.Error().c_str());

#include "output/byte_sink.h"
#include "output/output_file.h"
