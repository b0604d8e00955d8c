#include "fit/observed_data.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <vector>

#include "base/input_text.h"
#include "base/limits.h"
#include "base/shown_text.h"
#include "batch/batch_statistics.h"
#include "model/constants.h"

namespace quillane::fit {
namespace {

// The most of a field or an --observed item that an error line quotes, so that the line stays
// within 200 bytes.
constexpr std::size_t QuotedLimit = 48;

// The items of a comma-separated list, each without the spaces and quotes around it.
std::vector<std::string_view> SplitList(std::string_view line) {
  // Quotes are only trimmed here and do not protect a comma, unlike in SplitCsv. An empty list
  // gives one empty item, and so does whatever follows a trailing comma.
  std::vector<std::string_view> fields;
  std::size_t start = 0;
  for (;;) {
    const std::size_t comma = line.find(',', start);
    // Without a further comma the count is huge and substr cuts it to the rest of the line.
    std::string_view field = line.substr(start, comma - start);
    while (!field.empty() && (field.front() == ' ' || field.front() == '"')) field.remove_prefix(1);
    while (!field.empty() && (field.back() == ' ' || field.back() == '"')) field.remove_suffix(1);
    fields.push_back(field);
    if (comma == std::string_view::npos) return fields;
    start = comma + 1;
  }
}

// Removes spaces only; a tab stays part of the text.
void TrimSpaces(std::string_view& text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
}

// The fields of a CSV line as the CSV rules read them: a field in double quotes may hold commas,
// and "" stands for a quote in it; spaces around a field are not part of it. Fields are held to
// MaxDataFieldBytes. On a fault, `fault` says what it is and `column` is its 1-based column.
struct CsvLine {
  // Meaningful only when fault is empty: a fault returns before leftovers of an earlier line are
  // dropped.
  std::vector<std::string> fields;
  std::string fault;
  std::size_t column = 0;
};

// Splits `line` into `csv`, whose strings are used again from line to line.
void SplitCsv(std::string_view line, CsvLine& csv) {
  csv.fault.clear();
  std::size_t count = 0, at = 0;
  for (;;) {
    // The vector grows only when a line has more fields than any before it; otherwise the string
    // in place is cleared and filled again.
    if (count == csv.fields.size()) csv.fields.emplace_back();
    std::string& field = csv.fields[count];
    field.clear();
    while (at < line.size() && line[at] == ' ') ++at;
    const std::size_t column = count + 1;
    if (at < line.size() && line[at] == '"') {
      for (++at;; ++at) {
        if (at == line.size()) {
          csv.fault = "a quoted field does not end on its line";
          csv.column = column;
          return;
        }
        if (line[at] == '"') {
          // Of a doubled quote the first is skipped and the second falls through to be appended,
          // so "a ""b"", c" in quotes reads as a "b", c. A single quote ends the field.
          if (at + 1 < line.size() && line[at + 1] == '"') {
            ++at;
          } else {
            ++at;
            break;
          }
        }
        field += line[at];
      }
      while (at < line.size() && line[at] == ' ') ++at;
      // After the closing quote only spaces may come before the comma or the end of the line.
      if (at < line.size() && line[at] != ',') {
        csv.fault = "text follows a quoted field";
        csv.column = column;
        return;
      }
    } else {
      // The last field has no comma after it, so the line's end stands in for one.
      const std::size_t comma = std::min(line.find(',', at), line.size());
      std::string_view plain = line.substr(at, comma - at);
      TrimSpaces(plain);
      field.assign(plain);
      at = comma;
    }
    if (field.size() > MaxDataFieldBytes) {
      csv.fault = "a field of more than " + std::to_string(MaxDataFieldBytes) + " bytes";
      csv.column = column;
      return;
    }
    ++count;
    // A comma at the very end is stepped over and the loop runs once more, so "1,2," has three
    // fields, the last one empty. An empty line has one empty field.
    if (at >= line.size()) break;
    ++at;  // the comma
  }
  // Drops the strings left from an earlier, longer line, since the number of fields is compared
  // with the header's.
  csv.fields.resize(count);
}

// The whole text must be a number: from_chars takes no leading space or plus sign, and the test of
// its end refuses anything after the digits. It also reads "inf" and "nan", which the finite test
// turns away.
std::optional<double> ParseNumber(std::string_view text) {
  double value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || ec != std::errc() || end != text.data() + text.size() ||
      !std::isfinite(value))
    return std::nullopt;
  return value;
}

// A count as a number: a whole number from 0, written as one ("18") or not ("18.0"), and no
// larger than any table holds.
std::optional<std::int64_t> ParseCount(std::string_view text) {
  // The sign is refused by its character because "-0" would pass the test for values below 0.
  if (text.empty() || text.front() == '-' || text.front() == '+') return std::nullopt;
  const std::optional<double> value = ParseNumber(text);
  // "1e2" passes as 100 and "18.5" fails. The upper bound is what lets AddRow narrow a count to 32
  // bits.
  if (!value || *value < 0 || *value != std::floor(*value) || *value > INT32_MAX)
    return std::nullopt;
  return static_cast<std::int64_t>(*value);
}

struct Columns {
  // The field index of each count, in the order of CountColumns.
  std::array<std::size_t, 4> counts{};
  std::optional<std::size_t> favours;
  // The header's number of fields, which every row must match before the indices above are used on
  // it.
  std::size_t fields = 0;
};

std::string Where(const std::string& name, std::size_t line, std::string_view column) {
  return ShownPath(name) + ": line " + std::to_string(line) + ", column " + ShownText(column) +
         ": ";
}

// Where the columns the fit reads are: a count's own name, else its recalled_ spelling. A column
// the fit reads that the header names twice is refused: which of the two is meant is not known.
Result<Columns> FindColumns(const std::vector<std::string>& fields, const std::string& name) {
  Columns columns;
  columns.fields = fields.size();
  std::string twice;
  auto find = [&](std::string_view wanted) -> std::optional<std::size_t> {
    std::optional<std::size_t> at;
    // The scan goes on past the first match so that a second one is noticed. The first duplicated
    // name is the one reported.
    for (std::size_t i = 0; i < fields.size(); ++i)
      if (fields[i] == wanted) {
        if (at && twice.empty()) twice = wanted;
        if (!at) at = i;
      }
    return at;
  };
  for (std::size_t c = 0; c < CountColumns.size(); ++c) {
    const std::string plain(CountColumns[c]);
    std::optional<std::size_t> at = find(plain);
    // Looked for only when the plain name is absent, so a header with both spellings uses the
    // plain one and is not taken as naming a column twice.
    if (!at) at = find("recalled_" + plain);
    if (!at)
      return Failed(Where(name, 1, plain) + "the header has no column " + plain +
                    " (nor recalled_" + plain + ")");
    columns.counts[c] = *at;
  }
  columns.favours = find("favours_a");
  // Tested after the last search, so that it covers favours_a too. A missing count column is
  // reported before any duplicate.
  if (!twice.empty())
    return Failed(Where(name, 1, twice) + "the header names the column " + twice + " twice");
  return columns;
}

// The sums a participant's counts must have: every presented behaviour attributed once.
struct Totals {
  std::int64_t desirable, undesirable;
};

Result<> CheckTotals(const std::array<std::int64_t, 4>& row, const Totals& totals,
                     const std::string& name, std::size_t line) {
  // Cells 0 and 2 hold the desirable counts, 1 and 3 the undesirable. The sums are 64-bit, so two
  // counts at their largest cannot overflow, and the error names the second column of the pair.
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
  // Counted apart from the rows, because a row with an empty favours_a has no part in that mean.
  std::uint64_t rows = 0, favoursRows = 0;
  std::vector<ObservedData>* each = nullptr;  // each row's data too, when asked for
};

// One row as the data of a participant alone.
ObservedData RowData(const std::array<std::int64_t, 4>& row, double phi,
                     std::optional<double> favours, const std::string& name) {
  ObservedData data;
  data.participants = 1;
  for (std::size_t c = 0; c < 4; ++c) data.meanCounts[c] = static_cast<double>(row[c]);
  data.meanPhi = phi;
  data.favoursA = favours;
  data.favoursParticipants = favours ? 1 : 0;
  data.source = name;
  return data;
}

// Checks one row and adds it to the sums. Every check comes before the first sum is touched, so a
// refused row leaves them as they were.
Result<> AddRow(const std::vector<std::string>& fields, std::size_t number, const Columns& columns,
                const Totals& totals, const std::string& name, Sums& sums) {
  // The column named is the first missing or surplus one: a row of 4 fields under a header of 5
  // gives 5, and a row of 7 gives 6.
  if (fields.size() != columns.fields)
    return Failed(Where(name, number, std::to_string(std::min(fields.size(), columns.fields) + 1)) +
                  "the row has " + std::to_string(fields.size()) + " fields, the header " +
                  std::to_string(columns.fields));
  std::array<std::int64_t, 4> row{};
  for (std::size_t c = 0; c < 4; ++c) {
    const std::optional<std::int64_t> count = ParseCount(fields[columns.counts[c]]);
    if (!count)
      return Failed(Where(name, number, CountColumns[c]) + "'" +
                    ShownText(fields[columns.counts[c]], QuotedLimit) +
                    "' is not a count (a whole number from 0)");
    row[c] = *count;
  }
  if (Result<> ok = CheckTotals(row, totals, name, number); !ok) return ok;
  std::optional<double> favours;
  // An empty cell means no answer, which is not the same as 0: it adds nothing to the sum or to
  // the number of answers.
  if (columns.favours && !fields[*columns.favours].empty()) {
    const std::string_view text = fields[*columns.favours];
    const std::optional<double> value = ParseNumber(text);
    if (!value || (*value != 0 && *value != 0.5 && *value != 1))
      return Failed(Where(name, number, "favours_a") + "'" + ShownText(text, QuotedLimit) +
                    "' is not 1, 0, 0.5 or empty");
    favours = *value;
    sums.favours += *value;
    ++sums.favoursRows;
  }
  RecallCounts table{};
  for (std::size_t c = 0; c < 4; ++c) {
    // RecallCells gives the place of each count in the two-way table that Phi reads.
    table[RecallCells[c][0]][RecallCells[c][1]] = static_cast<std::int32_t>(row[c]);
    sums.counts[c] += static_cast<double>(row[c]);
  }
  // Phi is taken per participant and then averaged; the phi of the averaged table would in general
  // be another number.
  const double phi = Phi(table);
  sums.phi += phi;
  ++sums.rows;
  if (sums.each) sums.each->push_back(RowData(row, phi, favours, name));
  return {};
}

// The participants of a CSV given line by line.
class ParticipantTable {
 public:
  ParticipantTable(std::string name, const ModelParameters& design, std::vector<ObservedData>* each)
      : name_(std::move(name)),
        totals_{design.a_desirable + design.b_desirable,
                design.a_undesirable + design.b_undesirable} {
    sums_.each = each;
  }

  Result<> Line(std::string_view line, std::size_t number) {
    if (number > 1 && line.empty()) return {};
    SplitCsv(line, csv_);
    if (!csv_.fault.empty())
      return Failed(Where(name_, number, std::to_string(csv_.column)) + csv_.fault);
    if (number == 1) {
      const Result<Columns> found = FindColumns(csv_.fields, name_);
      if (!found) return std::unexpected(found.error());
      columns_ = *found;
      return {};
    }
    // Tested before the row is added, so a table of exactly the maximum is accepted.
    if (sums_.rows == MaxParticipants)
      return Failed(ShownPath(name_) + ": line " + std::to_string(number) + ": more than " +
                    std::to_string(MaxParticipants) + " participants, the most a fit takes");
    return AddRow(csv_.fields, number, columns_, totals_, name_, sums_);
  }

  Result<ObservedData> Data(std::size_t lines) const {
    // The number of lines tells an empty file from one that has a header and no rows.
    if (lines == 0) return Failed(ShownPath(name_) + ": line 1, column 1: the file is empty");
    if (sums_.rows == 0)
      return Failed(ShownPath(name_) + ": line 2, column 1: no participant follows the header");
    ObservedData data;
    data.participants = sums_.rows;
    const double n = static_cast<double>(sums_.rows);
    for (std::size_t c = 0; c < 4; ++c) data.meanCounts[c] = sums_.counts[c] / n;
    data.meanPhi = sums_.phi / n;
    // The share is over the rows that gave one: answers 1, 1, 0 and 0.5 among ten participants
    // give 2.5 / 4 = 0.625. With no answers the field stays unset.
    if (sums_.favoursRows > 0) {
      data.favoursA = sums_.favours / static_cast<double>(sums_.favoursRows);
      data.favoursParticipants = sums_.favoursRows;
    }
    data.source = name_;
    return data;
  }

 private:
  std::string name_;
  Totals totals_;
  Columns columns_;
  Sums sums_;
  CsvLine csv_;
};

}  // namespace

// Reads a CSV already in memory. When `each` is given, rows are appended as they are read and the
// vector is not cleared, so after an error it still holds the rows before the fault.
Result<ObservedData> ReadParticipantCsv(std::string_view text, const std::string& name,
                                        const ModelParameters& design,
                                        std::vector<ObservedData>* each) {
  ParticipantTable table(name, design, each);
  std::size_t number = 0;
  for (std::size_t start = 0; start < text.size();) {
    const std::size_t end = std::min(text.find('\n', start), text.size());
    std::string_view line = text.substr(start, end - start);
    // Lets files with CRLF line ends be read; otherwise the last field of each line would end in a
    // carriage return.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (Result<> read = table.Line(line, ++number); !read) return std::unexpected(read.error());
    // A newline at the end of the text brings start to its size, so no empty line is counted after
    // it.
    start = end + 1;
  }
  return table.Data(number);
}

Result<ObservedData> ReadParticipantFile(const std::string& path, const ModelParameters& design,
                                         std::vector<ObservedData>* each) {
  const std::string name = path == "-" ? "standard input" : path;
  InputText input(path);
  ParticipantTable table(name, design, each);
  std::size_t number = 0;
  bool tooLong = false;
  // The loop also ends when reading fails or a limit is passed, so the tests below must come
  // before Data, or part of a file would be taken for all of it.
  while (const std::optional<std::string_view> line =
             input.NextLine(MaxDataLineBytes, MaxDataFileBytes, tooLong))
    if (Result<> read = table.Line(*line, ++number); !read) return std::unexpected(read.error());
  if (input.Error() != 0)
    return Failed(ShownPath(name) + ": cannot read the file: " + std::strerror(input.Error()));
  // Either limit sets the same flag, and the bytes read tell which it was. The shift by 20 turns
  // bytes into MiB.
  if (tooLong && input.BytesRead() > MaxDataFileBytes)
    return Failed(ShownPath(name) + ": more than " + std::to_string(MaxDataFileBytes >> 20) +
                  " MiB, more than a fit's data holds");
  // The line that was too long never reached the table, so its number is one past the last
  // counted.
  if (tooLong)
    return Failed(ShownPath(name) + ": line " + std::to_string(number + 1) + ": longer than " +
                  std::to_string(MaxDataLineBytes) + " bytes");
  return table.Data(number);
}

Result<ObservedData> ReadObservedMeans(std::string_view text, std::uint64_t participants,
                                       const ModelParameters& design, std::string_view option) {
  if (participants == 0)
    return UsageError(std::string(option) + " needs participants (at least 1)");
  ObservedData data;
  std::array<bool, 4> given{};
  // Index 4 stands for favours_a: the search below leaves c at 4 when the key is none of the four
  // counts.
  std::array<bool, 5> seen{};
  for (std::string_view item : SplitList(text)) {
    const std::size_t equals = item.find('=');
    const std::string_view key = item.substr(0, equals);
    // An item without an equals sign has no value, and so gets the same error as one with a bad
    // number.
    const std::optional<double> value =
        equals == std::string_view::npos ? std::nullopt : ParseNumber(item.substr(equals + 1));
    if (!value || *value < 0)
      return UsageError(std::string(option) +
                        " takes NAME=MEAN pairs with means of 0 or more, not '" +
                        ShownText(item, QuotedLimit) + "'");
    std::size_t c = 0;
    while (c < 4 && CountColumns[c] != key) ++c;
    if (c == 4 && key != "favours_a")
      return UsageError(std::string(option) + ": unknown statistic '" +
                        ShownText(key, QuotedLimit) + "'");
    if (seen[c])
      return UsageError(std::string(option) + ": " + std::string(key) + " is given twice");
    seen[c] = true;
    if (key == "favours_a") {
      if (*value > 1) return UsageError(std::string(option) + ": favours_a is a share from 0 to 1");
      data.favoursA = *value;
      // The text has no separate number of answers, so all participants are taken to have given
      // one.
      data.favoursParticipants = participants;
      // Skips the lines below, where c = 4 would be past the end of both arrays.
      continue;
    }
    data.meanCounts[c] = *value;
    given[c] = true;
  }
  for (std::size_t c = 0; c < 4; ++c)
    if (!given[c])
      return UsageError(std::string(option) + " needs " + std::string(CountColumns[c]));
  // Means are rounded in print, so their sums are held to the presented totals within 1 %.
  const double desirable = design.a_desirable + design.b_desirable;
  const double undesirable = design.a_undesirable + design.b_undesirable;
  // For a total of 18 the sum may be off by 0.18, so 12.1 + 6 passes and 12.2 + 6 does not. The
  // small constant leaves room for rounding when the total is 0.
  if (std::abs(data.meanCounts[0] + data.meanCounts[2] - desirable) > 0.01 * desirable + 1e-9 ||
      std::abs(data.meanCounts[1] + data.meanCounts[3] - undesirable) > 0.01 * undesirable + 1e-9)
    return UsageError(std::string(option) + ": the desirable means must add up to " +
                      std::to_string(static_cast<int>(desirable)) + " and the undesirable to " +
                      std::to_string(static_cast<int>(undesirable)) + ", the presented totals");
  // meanPhi is not set here, as a mean of the participants' phis cannot be worked out from mean
  // counts.
  data.participants = participants;
  data.source = "the means given";
  return data;
}

}  // namespace quillane::fit
