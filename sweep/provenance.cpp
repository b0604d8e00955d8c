/*
 * Gathers what identifies a batch from its design and turns it into a one-line caption.
 * CaptionText takes the changed parameters from ChangedParameters and then adds the sweeps, so a
 * swept parameter appears once, with its number of values.
 */
#include "sweep/provenance.h"

#include <algorithm>
#include <utility>

#include "model/parameter_table.h"
#include "sweep/sweep_grid.h"

namespace quillane {

Provenance ProvenanceOf(const BatchDesign& design, std::string program, std::string command,
                        std::string experiment) {
  // The values follow the order of Provenance's members. The three strings share a type, as do
  // seed and runs, so a swap would still compile. The last {} leaves the shard unset.
  return {std::move(program), std::move(command), std::move(experiment), design.firstSeed,
          design.runs,        design.parameters,  design.sweeps,         {}};
}

std::vector<std::string> ChangedParameters(const Provenance& provenance) {
  const std::vector<Sweep> swept = SweptColumns(provenance.sweeps);
  const ModelParameters standard;
  const AccountId account = provenance.parameters.account;
  std::vector<std::string> changed;
  if (account != DefaultAccount) changed.push_back("account=" + std::string(InfoOf(account).name));
  for (const ParameterInfo* p :
       ParametersOf(AccountsRun(provenance.parameters, provenance.sweeps))) {
    const double value = p->get(provenance.parameters);
    // Exact comparison is meant: a parameter left alone holds the very same double as the
    // default-constructed design.
    if (value == p->get(standard) ||
        std::ranges::any_of(swept, [&](const Sweep& s) { return s.parameter == p; }))
      continue;
    changed.push_back(std::string(p->name) + "=" + FormatParameterValue(*p, value));
  }
  return changed;
}

std::string CaptionText(const Provenance& provenance) {
  std::string text = provenance.program + " · seed " + std::to_string(provenance.seed) + " · " +
                     std::to_string(provenance.runs) +
                     (provenance.sweeps.empty() ? " runs" : " runs per point");
  for (const std::string& set : ChangedParameters(provenance)) text += " · " + set;
  for (std::size_t i = 0; i < provenance.sweeps.size(); ++i) {
    const Sweep& s = provenance.sweeps[i];
    text += i == 0 ? " · " : " × ";
    text += s.parameter->name;
    for (const Sweep& link : s.linked) {  // appended piece by piece: GCC 12's -Wrestrict
      text += '+';
      text += link.parameter->name;
    }
    // One number serves the links too, as they step together with their sweep.
    text += " (" + std::to_string(s.values.size()) + ")";
  }
  return text;
}

}  // namespace quillane
