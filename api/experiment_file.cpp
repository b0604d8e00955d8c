/*
 * Turns a TOML experiment file into a Request, and writes a Request back as such a file. Reading
 * has two stages: EntryReader flattens the parsed tables into entries of field, text value, key
 * and line, and ApplyExperiment passes these in order to ReadField, so that a value refused there
 * is still reported with its place in the file. ExperimentBeneath applies the entries to a fresh
 * Request and drops from it what the given one settles. ExperimentText goes the other way, so the
 * keys it writes must be ones that EntryReader accepts.
 */
#include <toml++/toml.h>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <utility>

#include "base/input_text.h"
#include "base/limits.h"
#include "base/shown_text.h"
#include "quillane/experiment.h"

namespace quillane {
namespace {

namespace fs = std::filesystem;

// A setting that cannot be read: where, which key, why.
struct EntryError {
  std::int64_t line = 0;
  std::string key;
  std::string problem;
};

std::string Located(const std::string& path, std::int64_t line, std::string_view key,
                    std::string_view problem) {
  // Gives "PATH:LINE: KEY: PROBLEM"; a syntax error has no key and leaves that part out.
  std::string text = ShownPath(path) + ":" + std::to_string(line) + ": ";
  if (!key.empty()) text.append(key).append(": ");
  return text.append(problem);
}

std::int64_t LineOf(const toml::node& node) {
  return static_cast<std::int64_t>(node.source().begin.line);
}

std::string TypeName(const toml::node& node) {
  switch (node.type()) {
    case toml::node_type::string:
      return "a string";
    case toml::node_type::integer:
      return "an integer";
    case toml::node_type::floating_point:
      return "a number";
    case toml::node_type::boolean:
      return "true or false";
    case toml::node_type::array:
      return "an array";
    case toml::node_type::table:
      return "a table";
    default:
      return "a date or time";
  }
}

EntryError WrongType(const toml::node& node, std::string key, std::string_view expected) {
  return {LineOf(node), std::move(key),
          "expected " + std::string(expected) + ", not " + TypeName(node)};
}

std::string DoubleText(double value) {
  // to_chars without a precision gives the shortest text that reads back as the same double, so
  // 0.1 stays "0.1". That is at most 24 characters, and the end pointer makes a terminator
  // needless.
  char text[32];
  return std::string(text, std::to_chars(text, text + sizeof text, value).ptr);
}

// A value as --set would take it: a whole parameter takes integers, a decimal one numbers too.
std::optional<std::string> ValueText(const ParameterInfo& p, const toml::node& node) {
  // value_exact converts nothing: 2 is taken for a decimal parameter as "2", while 2.0 is refused
  // for a whole one.
  if (const auto whole = node.value_exact<std::int64_t>()) return std::to_string(*whole);
  if (p.kind == ValueKind::Decimal && node.is_floating_point())
    return DoubleText(*node.value_exact<double>());
  return std::nullopt;
}

std::string_view ExpectedOf(const ParameterInfo& p) {
  return p.kind == ValueKind::Decimal ? "a number" : "an integer";
}

// The settings of a table in the order they were written (toml++ keeps keys sorted).
std::vector<std::pair<std::string, const toml::node*>> InFileOrder(const toml::table& table) {
  // The pointers lead into the table, which must outlive the result. The order matters to callers:
  // the first bad setting in the file is the one reported, and the first key of a [[sweep]] leads
  // the others.
  std::vector<std::pair<std::string, const toml::node*>> keys;
  for (auto&& [key, node] : table) keys.emplace_back(std::string(key.str()), &node);
  std::ranges::sort(keys, [](const auto& a, const auto& b) {
    const toml::source_position pa = a.second->source().begin, pb = b.second->source().begin;
    // Keys of an inline table can share a line, so the column decides between them.
    return pa.line != pb.line ? pa.line < pb.line : pa.column < pb.column;
  });
  return keys;
}

// Walks the parsed tables and collects an entry for each setting, with its value as text. Types
// and key names are checked here, since only the TOML nodes show them; the meaning of the text,
// such as the range of a number, is left to ReadField. A reader serves one file: call Read, and
// take the Entries only if it gave no error, as a failed Read leaves the list partly filled.
class EntryReader {
 public:
  explicit EntryReader(std::string folder) : folder_(std::move(folder)) {}

  // Every setting of the file; the first that cannot be read stops.
  std::optional<EntryError> Read(const toml::table& root) {
    for (const auto& [key, node] : InFileOrder(root)) {
      std::optional<EntryError> error;
      if (key == "runs" || key == "threads")
        error = Whole(*node, key, key);
      else if (key == "seed")
        error = Seed(*node);
      else if (key == "account")
        error = Text(*node, key, key, false);
      else if (key == "parameters")
        error = Parameters(*node);
      else if (key == "sweep")
        error = Sweeps(*node);
      else if (key == "outputs")
        error = Outputs(*node);
      else if (key == "fit")
        error = Fit(*node);
      else
        error =
            EntryError{LineOf(*node), key,
                       "unknown key (an experiment has runs, seed, threads, account, [parameters], "
                       "[[sweep]], [fit] and [outputs])"};
      if (error) return error;
    }
    // The sweeps after the rest, since --link follows its --sweep.
    entries_.insert(entries_.end(), sweeps_.begin(), sweeps_.end());
    return std::nullopt;
  }

  // Callable on an rvalue alone, because it moves the entries out and leaves the reader without
  // them.
  std::vector<ExperimentEntry> Entries() && { return std::move(entries_); }

 private:
  // The field is the name that ReadField or ApplyExperiment goes by, while the key is the place in
  // the file, for messages: a setting under [parameters] has the field "set" but the key
  // "parameters.NAME".
  void Add(std::string field, std::string value, std::string key, const toml::node& node) {
    entries_.push_back({std::move(field), std::move(value), std::move(key), LineOf(node)});
  }

  std::optional<EntryError> Whole(const toml::node& node, const std::string& key,
                                  std::string field) {
    const auto value = node.value_exact<std::int64_t>();
    // Only the type is checked; a negative number passes here and reaches ReadField as text.
    if (!value) return WrongType(node, key, "an integer");
    Add(std::move(field), std::to_string(*value), key, node);
    return std::nullopt;
  }

  // [fit]: data or observed (with participants), free, particles, max_simulations and each.
  std::optional<EntryError> Fit(const toml::node& node) {
    const toml::table* table = node.as_table();
    if (!table) return WrongType(node, "fit", "a table");
    for (const auto& [name, value] : InFileOrder(*table)) {
      // Experiment::Fit later finds the fit settings by this "fit." prefix.
      const std::string key = "fit." + name;
      std::optional<EntryError> error;
      if (name == "participants" || name == "particles" || name == "max_simulations")
        error = Whole(*value, key, name);
      else if (name == "data")
        error = Text(*value, key, name, true);
      else if (name == "observed")
        error = Text(*value, key, name, false);
      else if (name == "free")
        error = Free(*value, key);
      else if (name == "each")
        error = Switch(*value, key, name);
      else
        error = EntryError{LineOf(*value), key,
                           "unknown key (a fit has data or observed and participants, free, "
                           "particles, max_simulations and each)"};
      if (error) return error;
    }
    return std::nullopt;
  }

  // true or false, as its field reads them.
  std::optional<EntryError> Switch(const toml::node& node, const std::string& key,
                                   std::string field) {
    const auto on = node.value_exact<bool>();
    if (!on) return WrongType(node, key, "true or false");
    // A false becomes an entry too, unlike the false of logs or quiet, which leaves none.
    Add(std::move(field), *on ? "true" : "false", key, node);
    return std::nullopt;
  }

  // A string: a file name (relative to the file's folder) or a text.
  std::optional<EntryError> Text(const toml::node& node, const std::string& key, std::string field,
                                 bool file) {
    const auto text = node.value_exact<std::string>();
    if (!text) return WrongType(node, key, file ? "a file name in a string" : "a string");
    Add(std::move(field), file ? InFolder(*text) : *text, key, node);
    return std::nullopt;
  }

  // free = "NAME[=LO:HI],..." or ["NAME=LO:HI", "NAME"].
  std::optional<EntryError> Free(const toml::node& node, const std::string& key) {
    if (node.is_string()) return Text(node, key, "free", false);
    const toml::array* list = node.as_array();
    if (!list) return WrongType(node, key, "a string or an array of strings");
    // Each item becomes an entry of its own, with its own line: ["A=0:1", "B"] gives two with the
    // field "free". An empty array gives none, as if the key were not there.
    for (const toml::node& item : *list)
      if (auto error = Text(item, key, "free", false)) return error;
    return std::nullopt;
  }

  // Seeds beyond 2^63 - 1, which TOML's integers do not reach, may be written as text.
  std::optional<EntryError> Seed(const toml::node& node) {
    if (const auto text = node.value_exact<std::string>()) {
      // The text is not looked at here, so a string that is no number is passed on as well.
      Add("seed", *text, "seed", node);
      return std::nullopt;
    }
    return Whole(node, "seed", "seed");
  }

  std::optional<EntryError> Parameters(const toml::node& node) {
    const toml::table* table = node.as_table();
    if (!table) return WrongType(node, "parameters", "a table");
    for (const auto& [name, value] : InFileOrder(*table)) {
      const std::string key = "parameters." + name;
      const ParameterInfo* p = FindParameter(name);
      if (!p) return EntryError{LineOf(*value), key, "unknown parameter"};
      const auto text = ValueText(*p, *value);
      if (!text) return WrongType(*value, key, ExpectedOf(*p));
      // NAME = 0.5 becomes the value "NAME=0.5" of the field "set", the form that --set takes.
      Add("set", name + "=" + *text, key, *value);
    }
    return std::nullopt;
  }

  std::optional<EntryError> Sweeps(const toml::node& node) {
    const toml::array* list = node.as_array();
    // toml++ does not count an empty array as an array of tables, so sweep = [] is refused here
    // too. Past this check each item is a table, which as_table below relies on.
    if (!list || !list->is_array_of_tables()) return WrongType(node, "sweep", "tables ([[sweep]])");
    for (const toml::node& dimension : *list) {
      const auto keys = InFileOrder(*dimension.as_table());
      if (keys.empty())
        return EntryError{LineOf(dimension), "sweep", "a [[sweep]] needs a parameter"};
      // The first key written opens the dimension and the rest are linked to it: a table with A
      // and then B gives a "sweep" entry for A followed by a "link" entry for B.
      for (std::size_t i = 0; i < keys.size(); ++i)
        if (auto error = Sweep(keys[i].first, *keys[i].second, i == 0 ? "sweep" : "link"))
          return error;
    }
    return std::nullopt;
  }

  // NAME = "FROM:TO:STEP" or "V1,V2,...", or NAME = [V1, V2, ...].
  std::optional<EntryError> Sweep(const std::string& name, const toml::node& node,
                                  std::string field) {
    const std::string key = "sweep." + name;
    // A string is passed on whole, with neither its name nor its values checked here. An array
    // needs its parameter at once, since the parameter's kind decides which numbers it may hold.
    if (const auto text = node.value_exact<std::string>()) {
      sweeps_.push_back({std::move(field), name + "=" + *text, key, LineOf(node)});
      return std::nullopt;
    }
    const toml::array* values = node.as_array();
    if (!values) return WrongType(node, key, "a range or list in a string, or an array");
    const ParameterInfo* p = FindParameter(name);
    if (!p) return EntryError{LineOf(node), key, "unknown parameter"};
    if (values->empty()) return EntryError{LineOf(node), key, "no values"};
    std::string list;
    for (const toml::node& value : *values) {
      const auto text = ValueText(*p, value);
      if (!text)
        return WrongType(
            value, key,
            p->kind == ValueKind::Decimal ? "an array of numbers" : "an array of integers");
      // [1, 2, 3] becomes "1,2,3", the same list that a string could have given.
      list.append(list.empty() ? "" : ",").append(*text);
    }
    sweeps_.push_back({std::move(field), name + "=" + list, key, LineOf(node)});
    return std::nullopt;
  }

  std::optional<EntryError> Outputs(const toml::node& node) {
    const toml::table* table = node.as_table();
    if (!table) return WrongType(node, "outputs", "a table");
    for (const auto& [name, value] : InFileOrder(*table)) {
      const std::string key = "outputs." + name;
      if (name == "logs" || name == "quiet") {
        const auto on = value->value_exact<bool>();
        if (!on) return WrongType(*value, key, "true or false");
        // Only true leaves an entry, so ApplyExperiment can take the entry itself as the switch;
        // false is the same as leaving the key out.
        if (*on) Add(name, "", key, *value);
      } else if (name == "csv" || name == "points_csv" || name == "plot" || name == "state" ||
                 name == "posterior_csv") {
        if (auto error = Text(*value, key, name, true)) return error;
      } else if (name == "plot_slice") {
        if (auto error = PlotSlice(*value, key)) return error;
      } else {
        return EntryError{LineOf(*value), key,
                          "unknown key (outputs are csv, points_csv, plot, plot_slice, state, "
                          "posterior_csv, logs and quiet)"};
      }
    }
    return std::nullopt;
  }

  // plot_slice = { NAME = VALUE, ... }
  std::optional<EntryError> PlotSlice(const toml::node& node, const std::string& key) {
    const toml::table* table = node.as_table();
    if (!table) return WrongType(node, key, "a table of NAME = VALUE");
    for (const auto& [name, value] : InFileOrder(*table)) {
      const ParameterInfo* p = FindParameter(name);
      if (!p) return EntryError{LineOf(*value), key + "." + name, "unknown parameter"};
      const auto text = ValueText(*p, *value);
      if (!text) return WrongType(*value, key + "." + name, ExpectedOf(*p));
      // Each NAME = VALUE pair becomes a "plot_slice" entry of its own, under a key that names the
      // parameter.
      Add("plot_slice", name + "=" + *text, key + "." + name, *value);
    }
    return std::nullopt;
  }

  // Relative names are taken from the experiment file's folder; "-" is standard output.
  std::string InFolder(const std::string& path) const {
    // An empty name stays empty, since joining it would turn it into the folder itself. With no
    // folder_, the experiment file was named without one, and names in it already start from the
    // working directory.
    if (path.empty() || path == "-" || fs::path(path).is_absolute() || folder_.empty()) return path;
    return (fs::path(folder_) / path).string();
  }

  std::string folder_;
  std::vector<ExperimentEntry> entries_;
  // Sweep and link entries, held back until Read has gone through the other settings.
  std::vector<ExperimentEntry> sweeps_;
};

// A TOML basic string.
std::string Quoted(std::string_view text) {
  std::ostringstream out;
  // toml++ adds the quotes and escapes, so a path with backslashes or quotes in it reads back
  // unchanged.
  out << toml::value<std::string>(std::string(text));
  return out.str();
}

// A path as seen from `folder`, where it can be said so; else as it is.
std::string RelativeTo(const std::string& path, const std::string& folder) {
  if (path == "-") return path;
  std::error_code error;
  const fs::path absolute = fs::absolute(path, error);
  if (error) return path;
  const fs::path relative = fs::absolute(folder, error).lexically_normal();
  if (error) return path;
  const fs::path shown = absolute.lexically_normal().lexically_relative(relative);
  // lexically_relative gives an empty path where no relative one exists, as between two drives on
  // Windows; the absolute path is written then.
  return shown.empty() ? absolute.string() : shown.string();
}

std::string ValuesText(const Sweep& sweep) {
  std::string text = "[";
  // The values are written one by one as an array, the form in which EntryReader::Sweep checks
  // each number.
  for (std::size_t i = 0; i < sweep.values.size(); ++i)
    text.append(i ? ", " : "").append(FormatParameterValue(*sweep.parameter, sweep.values[i]));
  return text + "]";
}

// Every parameter of the account but those swept or free, which the sweeps and the fit give their
// values.
std::string ParametersText(const Request& o) {
  std::string text;
  for (const ParameterInfo* p : ParametersOf(o.parameters.account)) {
    // Parameters are compared by address here and below, which relies on each having a single
    // ParameterInfo.
    bool given =
        std::ranges::any_of(o.free, [&](const FreeParameter& f) { return f.parameter == p; });
    for (const Sweep& s : SweptColumns(o.sweeps)) given = given || s.parameter == p;
    if (!given)
      text += std::string(p->name) + " = " + FormatParameterValue(*p, p->get(o.parameters)) + "\n";
  }
  return text;
}

std::string FitText(const Request& o, const std::string& folder) {
  std::string text;
  if (o.data) text += "data = " + Quoted(RelativeTo(*o.data, folder)) + "\n";
  if (o.observed) text += "observed = " + Quoted(*o.observed) + "\n";
  if (o.participants) text += "participants = " + std::to_string(*o.participants) + "\n";
  text += "free = [";
  for (std::size_t i = 0; i < o.free.size(); ++i) {
    // Written in the NAME=LO:HI form with both bounds, so the file holds the range in use and does
    // not depend on a default one.
    const FreeParameter& f = o.free[i];
    text.append(i ? ", " : "")
        .append(Quoted(std::string(f.parameter->name) + "=" +
                       FormatParameterValue(*f.parameter, f.low) + ":" +
                       FormatParameterValue(*f.parameter, f.high)));
  }
  text += "]\n";
  if (o.particles) text += "particles = " + std::to_string(*o.particles) + "\n";
  if (o.maxSimulations) text += "max_simulations = " + std::to_string(*o.maxSimulations) + "\n";
  if (o.each) text += "each = true\n";
  return text;
}

// Gives an empty text when there is nothing to write, by which ExperimentText knows to leave out
// the table. The checkpoint and save_experiment paths are not written, as EntryReader has no keys
// for them.
std::string OutputsText(const Request& o, const std::string& folder) {
  std::string outputs;
  // The pairs hold addresses of the optional paths: *path tells whether one was given, and **path
  // is its text.
  for (const auto& [name, path] :
       {std::pair{"csv", &o.csv}, std::pair{"points_csv", &o.pointsCsv}, std::pair{"plot", &o.plot},
        std::pair{"state", &o.state}, std::pair{"posterior_csv", &o.posteriorCsv}})
    if (*path) outputs += std::string(name) + " = " + Quoted(RelativeTo(**path, folder)) + "\n";
  if (!o.plotSlice.empty()) {
    outputs += "plot_slice = { ";
    for (std::size_t i = 0; i < o.plotSlice.size(); ++i)
      outputs.append(i ? ", " : "")
          .append(o.plotSlice[i].parameter->name)
          .append(" = ")
          .append(FormatParameterValue(*o.plotSlice[i].parameter, o.plotSlice[i].value));
    outputs += " }\n";
  }
  if (o.logs) outputs += "logs = true\n";
  if (o.quiet) outputs += "quiet = true\n";
  return outputs;
}

}  // namespace

std::string FolderOf(const std::string& path) {
  const fs::path folder = fs::path(path).parent_path();
  // A bare file name has no parent path; "." stands in for it, so that RelativeTo has a folder to
  // make absolute.
  return folder.empty() ? "." : folder.string();
}

Result<Experiment> ParseExperiment(std::string_view text, const std::string& path) {
  Experiment experiment{path, std::string(text), {}};
  toml::table root;
  // toml++ reports a syntax error by throwing; it is turned into a usage error with its line here,
  // like the errors that EntryReader returns.
  try {
    root = toml::parse(text, path);
  } catch (const toml::parse_error& error) {
    return UsageError(Located(path, static_cast<std::int64_t>(error.source().begin.line), "",
                              ShownText(error.description())));
  }
  // The folder is left empty for a bare file name, not made "." as FolderOf does, because InFolder
  // then returns names as they are written.
  EntryReader reader(fs::path(path).parent_path().string());
  if (const std::optional<EntryError> error = reader.Read(root))
    return UsageError(Located(path, error->line, error->key, error->problem));
  experiment.entries = std::move(reader).Entries();
  return experiment;
}

Result<Experiment> ReadExperimentFile(const std::string& path) {
  // Read up to the limit, whatever the file is: a device or a FIFO has no size to check first.
  InputText input(path);
  bool tooLong = false;
  const std::optional<std::string> text = input.Whole(MaxExperimentBytes, tooLong);
  if (tooLong) return Failed(ShownPath(path) + ": too large for an experiment file");
  if (!text) return Failed("cannot read " + ShownPath(path) + ": " + std::strerror(input.Error()));
  return ParseExperiment(*text, path);
}

// Tells a fit by its entries, so an empty [fit] table, which leaves none, does not count.
bool Experiment::Fit() const {
  return std::ranges::any_of(entries,
                             [](const ExperimentEntry& e) { return e.key.starts_with("fit."); });
}

Result<> ApplyExperiment(const Experiment& experiment, Request& request, Spelling spelling) {
  // Stops at the first value refused; the entries before it have already been applied to the
  // request.
  for (const ExperimentEntry& entry : experiment.entries) {
    if (entry.field == "logs" || entry.field == "quiet") {
      (entry.field == "logs" ? request.logs : request.quiet) = true;
      continue;
    }
    // The error keeps its field, but its message is put behind the file, line and key that the
    // value came from.
    if (Result<> read = ReadField(request, entry.field, entry.value, spelling); !read)
      return FieldError(read.error().field,
                        Located(experiment.path, entry.line, entry.key, read.error().message));
  }
  return {};
}

Result<Request> ExperimentBeneath(const Experiment& experiment, const Request& given,
                                  Spelling spelling) {
  // A fresh Request, so that it holds the file's settings alone until those that the given one
  // overrides are taken out.
  Request file;
  if (Result<> applied = ApplyExperiment(experiment, file, spelling); !applied)
    return std::unexpected(applied.error());
  // These lists give way as a whole: a single given sweep drops all the sweeps of the file.
  // Parameters in set, by contrast, give way one by one below.
  if (!given.sweeps.empty()) file.sweeps.clear();
  if (!given.plotSlice.empty()) file.plotSlice.clear();
  if (!given.free.empty()) file.free.clear();
  // The three describe one source of data between them. Given data or means therefore clear the
  // file's participants too, which would otherwise be paired with data they do not belong to.
  if (given.data || given.observed) {
    file.data.reset();
    file.observed.reset();
    file.participants.reset();
  }
  // A parameter that is set in the file but swept in the given request counts as overridden, just
  // like one set in both. Only its mark in file.set is removed; the value in file.parameters
  // stays.
  const std::vector<Sweep> swept = SweptColumns(given.sweeps);
  std::erase_if(file.set, [&](const ParameterInfo* p) {
    return std::ranges::count(given.set, p) > 0 ||
           std::ranges::any_of(swept, [&](const Sweep& s) { return s.parameter == p; });
  });
  return file;
}

std::string ExperimentText(const Request& o, std::optional<std::uint64_t> seed,
                           const std::string& folder) {
  std::string text = o.free.empty()
                         ? "# quillane-sim --experiment FILE runs this experiment again.\n"
                         : "# quillane-sim fit --experiment FILE runs this experiment again.\n";
  // runs, seed, threads and account must come before the first table header, since TOML would
  // otherwise read them as keys of that table.
  if (o.runs) text += "runs = " + std::to_string(*o.runs) + "\n";
  // TOML's integers end at 2^63 - 1; larger seeds are written as text.
  if (seed)
    text += "seed = " +
            (*seed <= static_cast<std::uint64_t>(INT64_MAX) ? std::to_string(*seed)
                                                            : "\"" + std::to_string(*seed) + "\"") +
            "\n";
  if (o.threads) text += "threads = " + std::to_string(*o.threads) + "\n";
  // Left out for the default account; the parameters below are in either case those of the account
  // in use.
  if (o.parameters.account != DefaultAccount)
    text += "account = " + Quoted(std::string(InfoOf(o.parameters.account).name)) + "\n";
  text += "\n[parameters]\n" + ParametersText(o);
  for (const Sweep& dimension : o.sweeps) {
    text += "\n[[sweep]]\n";
    // Reading takes the first name of a [[sweep]] as the sweep and the others as its links, so the
    // columns must be written in the order they have in the dimension.
    for (const Sweep& s : SweptColumns({dimension}))
      text += std::string(s.parameter->name) + " = " + ValuesText(s) + "\n";
  }
  if (!o.free.empty()) text += "\n[fit]\n" + FitText(o, folder);
  if (const std::string outputs = OutputsText(o, folder); !outputs.empty())
    text += "\n[outputs]\n" + outputs;
  return text;
}

}  // namespace quillane
