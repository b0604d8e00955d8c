#pragma once

// The instruction sets a batch's lockstep kernel is compiled for, and the choice among them.
// Every choice gives the same results; a choice only changes the speed.
//
//   for (const quillane::InstructionSet& set : quillane::KernelInstructionSets())
//     std::puts(set.name.c_str());  // AVX3_DL, AVX3, AVX2, ..., SCALAR

#include <cstdint>
#include <string>
#include <vector>

namespace quillane {

struct InstructionSet {
  std::int64_t id;
  std::string name;
};

// The instruction sets the kernel is compiled for that this processor runs, best first.
std::vector<InstructionSet> KernelInstructionSets();

// Makes every batch's kernel use the given set (one of KernelInstructionSets), or the best one
// again for 0. Not to be called while a batch runs.
void UseKernelInstructionSet(std::int64_t id);

}  // namespace quillane
