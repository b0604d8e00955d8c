#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "model/model_parameters.h"

namespace quillane::fit {

// The data a fit explains, in the form its statistics need: the mean of each of the four counts
// (A desirable, A undesirable, B desirable, B undesirable), the mean phi of the participants'
// tables when each participant's table is known, and the share that favoured group A among the
// participants that were asked.
struct ObservedData {
  std::uint64_t participants = 0;
  std::array<double, 4> meanCounts{};
  std::optional<double> meanPhi;
  std::optional<double> favoursA;
  std::uint64_t favoursParticipants = 0;  // those asked which group they favour
  std::string source;                     // the file, or "the means given"
};

// The column names of the four counts, in the order of ObservedData::meanCounts.
inline constexpr std::array<std::string_view, 4> CountColumns = {"a_desirable", "a_undesirable",
                                                                 "b_desirable", "b_undesirable"};

// A per-participant CSV (`text`, read from the file `name`) for the design's presented counts.
// A failure names the file, the line and the column at fault. With `each`, every row is also
// added to it as the data of its participant alone, in the file's order.
Result<ObservedData> ReadParticipantCsv(std::string_view text, const std::string& name,
                                        const ModelParameters& design,
                                        std::vector<ObservedData>* each = nullptr);

// The file read and parsed as ReadParticipantCsv does.
Result<ObservedData> ReadParticipantFile(const std::string& path, const ModelParameters& design,
                                         std::vector<ObservedData>* each = nullptr);

// Means as papers report them: "a_desirable=M,a_undesirable=M,b_desirable=M,b_undesirable=M"
// with an optional ",favours_a=P", for `participants` participants. A usage error names what is
// wrong, the means named as `option`.
Result<ObservedData> ReadObservedMeans(std::string_view text, std::uint64_t participants,
                                       const ModelParameters& design,
                                       std::string_view option = "--observed");

}  // namespace quillane::fit
