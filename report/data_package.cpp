#include "report/data_package.h"

#include <algorithm>
#include <array>
#include <nlohmann/json.hpp>
#include <string_view>

#include "base/counted.h"
#include "model/parameter_table.h"

namespace quillane {
namespace {

using Json = nlohmann::ordered_json;

// The whole-number columns that are not swept parameters: indices, seeds, run counts and the
// recall counts of each run (named as the cells in a CSV without sweeps).
constexpr std::array<std::string_view, 15> WholeColumns = {"point",
                                                           "run",
                                                           "seed",
                                                           "runs",
                                                           "a_desirable",
                                                           "a_undesirable",
                                                           "b_desirable",
                                                           "b_undesirable",
                                                           "recalled_a_desirable",
                                                           "recalled_a_undesirable",
                                                           "recalled_b_desirable",
                                                           "recalled_b_undesirable",
                                                           "faded",
                                                           "first_seed",
                                                           "participant"};

std::string_view TypeOf(std::string_view column, const std::vector<Sweep>& swept) {
  for (const Sweep& s : swept)
    if (s.parameter->name == column)
      return s.parameter->kind == ValueKind::Decimal ? "number" : "integer";
  return std::ranges::find(WholeColumns, column) != WholeColumns.end() ? "integer" : "number";
}

Json SchemaOf(std::string_view header, const std::vector<Sweep>& swept) {
  if (header.ends_with('\n')) header.remove_suffix(1);
  Json fields = Json::array();
  for (std::size_t start = 0; start <= header.size();) {
    const std::size_t comma = std::min(header.find(',', start), header.size());
    const std::string_view name = header.substr(start, comma - start);
    fields.push_back({{"name", name}, {"type", TypeOf(name, swept)}});
    start = comma + 1;
  }
  return {{"fields", fields}, {"missingValues", Json::array({""})}};
}

// Seeds may take all 64 bits, beyond what many JSON readers read exactly as numbers: those are
// written as text.
Json SeedJson(std::uint64_t seed) {
  if (seed < (std::uint64_t{1} << 53)) return seed;
  return std::to_string(seed);
}

Json ValueJson(const ParameterInfo& p, double value) {
  if (p.kind == ValueKind::Decimal) return value;
  return static_cast<long long>(value);
}

Json SweepsJson(const std::vector<Sweep>& sweeps) {
  Json list = Json::array();
  for (const Sweep& sweep : sweeps) {
    Json dimension = Json::array();
    for (const Sweep& s : SweptColumns({sweep})) {
      Json values = Json::array();
      for (const double v : s.values) values.push_back(ValueJson(*s.parameter, v));
      dimension.push_back({{"parameter", s.parameter->name}, {"values", values}});
    }
    list.push_back(dimension);
  }
  return list;
}

Json FactsJson(const Provenance& p) {
  const AccountId account = p.parameters.account;
  Json parameters = Json::object();
  for (const ParameterInfo* info : ParametersOf(account))
    parameters[std::string(info->name)] = ValueJson(*info, info->get(p.parameters));
  Json facts = {{"program", p.program},
                {"seed", SeedJson(p.seed)},
                {"runs", p.runs},
                {"parameters", parameters},
                {"sweeps", SweepsJson(p.sweeps)}};
  if (account != DefaultAccount) facts["account"] = InfoOf(account).name;
  if (!p.command.empty()) facts["command"] = p.command;
  if (!p.experiment.empty()) facts["experiment"] = p.experiment;
  if (p.shard)
    facts["shard"] = {
        {"index", p.shard->index}, {"count", p.shard->count}, {"runs", p.shard->runs}};
  return facts;
}

// The caption; a shard's files say which shard they are and how many runs they hold, as the runs
// per point are the whole batch's.
std::string TitleOf(const Provenance& p) {
  std::string title = CaptionText(p);
  if (p.shard)
    title += " · shard " + std::to_string(p.shard->index) + "/" + std::to_string(p.shard->count) +
             ", holding " + Counted(p.shard->runs, "run", "runs") + " of the batch";
  return title;
}

}  // namespace

namespace {

std::string PackageText(const Provenance& provenance, const std::vector<DataResource>& files,
                        const std::string& name, const std::string& title) {
  const std::vector<Sweep> swept = SweptColumns(provenance.sweeps);
  Json resources = Json::array();
  for (const DataResource& file : files)
    resources.push_back({{"name", file.name},
                         {"path", file.path},
                         {"profile", "tabular-data-resource"},
                         {"format", "csv"},
                         {"mediatype", "text/csv"},
                         {"encoding", "utf-8"},
                         {"schema", SchemaOf(file.header, swept)}});
  const Json package = {{"profile", "tabular-data-package"},
                        {"name", name},
                        {"title", title},
                        {"resources", resources},
                        {"quillane", FactsJson(provenance)}};
  // A name or command line that is not UTF-8 (a file name can be any bytes) cannot be JSON text:
  // each byte that is not part of a UTF-8 character is written as U+FFFD, the replacement
  // character.
  return package.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}

}  // namespace

std::string DataPackageText(const Provenance& provenance, const std::vector<DataResource>& files) {
  return PackageText(provenance, files, "quillane-batch", TitleOf(provenance));
}

std::string FitDataPackageText(const Provenance& provenance, const std::vector<DataResource>& files,
                               const std::string& title) {
  return PackageText(provenance, files, "quillane-fit", title);
}

}  // namespace quillane
