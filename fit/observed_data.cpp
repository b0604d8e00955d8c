#include "fit/observed_data.h"

#include <charconv>
#include <cmath>
#include <fstream>
#include <sstream>
#include <vector>

#include "batch/batch_statistics.h"
#include "model/constants.h"

namespace quillane::fit {
namespace {

std::vector<std::string_view> SplitFields(std::string_view line) {
  std::vector<std::string_view> fields;
  std::size_t start = 0;
  for (;;) {
    const std::size_t comma = line.find(',', start);
    std::string_view field = line.substr(start, comma - start);
    while (!field.empty() && (field.front() == ' ' || field.front() == '"')) field.remove_prefix(1);
    while (!field.empty() && (field.back() == ' ' || field.back() == '"')) field.remove_suffix(1);
    fields.push_back(field);
    if (comma == std::string_view::npos) return fields;
    start = comma + 1;
  }
}

std::optional<std::int64_t> ParseCount(std::string_view text) {
  std::int64_t value = 0;
  if (text.empty() || text.front() < '0' || text.front() > '9') return std::nullopt;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

std::optional<double> ParseNumber(std::string_view text) {
  double value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || ec != std::errc() || end != text.data() + text.size() ||
      !std::isfinite(value))
    return std::nullopt;
  return value;
}

// The lines of the text, without their line ends; a last empty line is dropped.
std::vector<std::string_view> Lines(std::string_view text) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = std::min(text.find('\n', start), text.size());
    std::string_view line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    start = end + 1;
  }
  return lines;
}

struct Columns {
  std::array<std::size_t, 4> counts{};
  std::optional<std::size_t> favours;
  std::size_t fields = 0;
};

// Where the columns the fit reads are: a count's own name, else its recalled_ spelling.
Result<Columns> FindColumns(std::string_view header, const std::string& name) {
  const std::vector<std::string_view> fields = SplitFields(header);
  Columns columns;
  columns.fields = fields.size();
  auto find = [&](std::string_view wanted) -> std::optional<std::size_t> {
    for (std::size_t i = 0; i < fields.size(); ++i)
      if (fields[i] == wanted) return i;
    return std::nullopt;
  };
  for (std::size_t c = 0; c < CountColumns.size(); ++c) {
    const std::string plain(CountColumns[c]);
    std::optional<std::size_t> at = find(plain);
    if (!at) at = find("recalled_" + plain);
    if (!at)
      return Failed(name + ": line 1, column " + plain + ": the header has no column " + plain +
                    " (nor recalled_" + plain + ")");
    columns.counts[c] = *at;
  }
  columns.favours = find("favours_a");
  return columns;
}

std::string Where(const std::string& name, std::size_t line, std::string_view column) {
  return name + ": line " + std::to_string(line) + ", column " + std::string(column) + ": ";
}

// The sums a participant's counts must have: every presented behaviour attributed once.
struct Totals {
  std::int64_t desirable, undesirable;
};

Result<> CheckTotals(const std::array<std::int64_t, 4>& row, const Totals& totals,
                     const std::string& name, std::size_t line) {
  if (row[0] + row[2] != totals.desirable)
    return Failed(Where(name, line, CountColumns[2]) + "the desirable counts add up to " +
                  std::to_string(row[0] + row[2]) + ", not the " +
                  std::to_string(totals.desirable) + " presented");
  if (row[1] + row[3] != totals.undesirable)
    return Failed(Where(name, line, CountColumns[3]) + "the undesirable counts add up to " +
                  std::to_string(row[1] + row[3]) + ", not the " +
                  std::to_string(totals.undesirable) + " presented");
  return {};
}

struct Sums {
  std::array<double, 4> counts{};
  double phi = 0, favours = 0;
  std::uint64_t rows = 0, favoursRows = 0;
};

Result<> AddRow(std::string_view line, std::size_t number, const Columns& columns,
                const Totals& totals, const std::string& name, Sums& sums) {
  const std::vector<std::string_view> fields = SplitFields(line);
  if (fields.size() != columns.fields)
    return Failed(name + ": line " + std::to_string(number) + ", column " +
                  std::to_string(std::min(fields.size(), columns.fields) + 1) + ": the row has " +
                  std::to_string(fields.size()) + " fields, the header " +
                  std::to_string(columns.fields));
  std::array<std::int64_t, 4> row{};
  for (std::size_t c = 0; c < 4; ++c) {
    const std::optional<std::int64_t> count = ParseCount(fields[columns.counts[c]]);
    if (!count)
      return Failed(Where(name, number, CountColumns[c]) + "'" +
                    std::string(fields[columns.counts[c]]) +
                    "' is not a count (a whole number from 0)");
    row[c] = *count;
  }
  if (Result<> ok = CheckTotals(row, totals, name, number); !ok) return ok;
  if (columns.favours && !fields[*columns.favours].empty()) {
    const std::string_view text = fields[*columns.favours];
    const std::optional<double> value = ParseNumber(text);
    if (!value || (*value != 0 && *value != 0.5 && *value != 1))
      return Failed(Where(name, number, "favours_a") + "'" + std::string(text) +
                    "' is not 1, 0, 0.5 or empty");
    sums.favours += *value;
    ++sums.favoursRows;
  }
  RecallCounts table{};
  for (std::size_t c = 0; c < 4; ++c) {
    table[RecallCells[c][0]][RecallCells[c][1]] = static_cast<std::int32_t>(row[c]);
    sums.counts[c] += static_cast<double>(row[c]);
  }
  sums.phi += Phi(table);
  ++sums.rows;
  return {};
}

}  // namespace

Result<ObservedData> ReadParticipantCsv(std::string_view text, const std::string& name,
                                        const ModelParameters& design) {
  const std::vector<std::string_view> lines = Lines(text);
  if (lines.empty()) return Failed(name + ": line 1, column 1: the file is empty");
  const Result<Columns> columns = FindColumns(lines[0], name);
  if (!columns) return std::unexpected(columns.error());
  const Totals totals{design.a_desirable + design.b_desirable,
                      design.a_undesirable + design.b_undesirable};
  Sums sums;
  for (std::size_t i = 1; i < lines.size(); ++i) {
    if (lines[i].empty()) continue;
    if (Result<> added = AddRow(lines[i], i + 1, *columns, totals, name, sums); !added)
      return std::unexpected(added.error());
  }
  if (sums.rows == 0) return Failed(name + ": line 2, column 1: no participant follows the header");
  ObservedData data;
  data.participants = sums.rows;
  const double n = static_cast<double>(sums.rows);
  for (std::size_t c = 0; c < 4; ++c) data.meanCounts[c] = sums.counts[c] / n;
  data.meanPhi = sums.phi / n;
  if (sums.favoursRows > 0) {
    data.favoursA = sums.favours / static_cast<double>(sums.favoursRows);
    data.favoursParticipants = sums.favoursRows;
  }
  data.source = name;
  return data;
}

Result<ObservedData> ReadParticipantFile(const std::string& path, const ModelParameters& design) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return Failed(path + ": cannot read the file");
  std::ostringstream text;
  text << in.rdbuf();
  if (in.bad()) return Failed(path + ": cannot read the file");
  return ReadParticipantCsv(text.view(), path, design);
}

Result<ObservedData> ReadObservedMeans(std::string_view text, std::uint64_t participants,
                                       const ModelParameters& design, std::string_view option) {
  if (participants == 0)
    return UsageError(std::string(option) + " needs participants (at least 1)");
  ObservedData data;
  std::array<bool, 4> given{};
  for (std::string_view item : SplitFields(text)) {
    const std::size_t equals = item.find('=');
    const std::string_view key = item.substr(0, equals);
    const std::optional<double> value =
        equals == std::string_view::npos ? std::nullopt : ParseNumber(item.substr(equals + 1));
    if (!value || *value < 0)
      return UsageError(std::string(option) +
                        " takes NAME=MEAN pairs with means of 0 or more, not '" +
                        std::string(item) + "'");
    if (key == "favours_a") {
      if (*value > 1) return UsageError(std::string(option) + ": favours_a is a share from 0 to 1");
      data.favoursA = *value;
      data.favoursParticipants = participants;
      continue;
    }
    std::size_t c = 0;
    while (c < 4 && CountColumns[c] != key) ++c;
    if (c == 4)
      return UsageError(std::string(option) + ": unknown statistic '" + std::string(key) + "'");
    data.meanCounts[c] = *value;
    given[c] = true;
  }
  for (std::size_t c = 0; c < 4; ++c)
    if (!given[c])
      return UsageError(std::string(option) + " needs " + std::string(CountColumns[c]));
  // Means are rounded in print, so their sums are held to the presented totals within 1 %.
  const double desirable = design.a_desirable + design.b_desirable;
  const double undesirable = design.a_undesirable + design.b_undesirable;
  if (std::abs(data.meanCounts[0] + data.meanCounts[2] - desirable) > 0.01 * desirable + 1e-9 ||
      std::abs(data.meanCounts[1] + data.meanCounts[3] - undesirable) > 0.01 * undesirable + 1e-9)
    return UsageError(std::string(option) + ": the desirable means must add up to " +
                      std::to_string(static_cast<int>(desirable)) + " and the undesirable to " +
                      std::to_string(static_cast<int>(undesirable)) + ", the presented totals");
  data.participants = participants;
  data.source = "the means given";
  return data;
}

}  // namespace quillane::fit
