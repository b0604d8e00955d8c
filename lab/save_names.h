#pragma once

#include <QString>
#include <string_view>

#include "quillane/batch.h"

namespace quillane {

// The name a save dialog proposes for a file of the last batch: what was swept (or "batch"), the
// seed and what the file holds, e.g. "sweep-loss-exponent-seed42-points.csv".
QString ProposedFileName(const BatchDesign& design, std::string_view holds,
                         std::string_view extension);

// The name with the extension of the dialog's chosen filter ("CSV (*.csv)") added, unless it
// already ends in one of the extensions of `filters` (all the dialog offered, ";;" between them;
// the chosen filter when empty), in any case. Names the filter gives no extension for are left as
// they are.
QString WithExtension(const QString& name, const QString& chosen, const QString& filters = {});

}  // namespace quillane
