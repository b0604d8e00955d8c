#pragma once

// Files as every Quillane program writes them: an OutputFile is written to a temporary beside its
// target and put in place only when complete (Commit), or written straight through for devices,
// pipes and '-' (standard output). A file that failed or was discarded leaves nothing new. Files
// that belong together go into an OutputSet, which puts them all in place or none.
//
//   quillane::OutputFile csv("runs.csv");
//   if (!csv.Ok() || !csv.Write(text) || !csv.Commit()) std::puts(csv.Error().c_str());

#include "output/byte_sink.h"
#include "output/distinct_outputs.h"  // two outputs that are one file refused
#include "output/interrupts.h"        // signals that end a command cleanly
#include "output/output_file.h"
#include "output/output_set.h"
#include "output/output_setup.h"   // the standard streams made safe at start
#include "output/output_target.h"  // what a name given for output leads to
