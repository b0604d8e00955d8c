#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "quillane/batch.h"
#include "quillane/charts.h"
#include "quillane/fit.h"
#include "quillane/parameters.h"
#include "quillane/request.h"

// The command lines of the programs, read from one table of options (option_table.h).
namespace quillane {

enum class Program {
  Sim,        // quillane-sim
  Merge,      // quillane-sim merge
  Window,     // quillane
  Lab,        // quillane-lab
  Fit,        // quillane-sim fit
  Recover,    // quillane-sim recover
  Compare,    // quillane-sim compare
  Calibrate,  // quillane-sim calibrate
};

// Everything any program's command line can say; each program fills in its own options. The
// request's fields are read by the request layer (quillane/request.h), named as options.
struct CommandLine : Request {
  bool help = false;
  bool version = false;

  // An experiment file that gives the options the command line does not.
  std::optional<std::string> experimentFile;
  // The command line as a shell reads it back, and the contents of the experiment file read, for
  // the outputs' provenance.
  std::string invocation;
  std::string experiment;
  // The designs the batch runs: the sweeps' points, or the design alone.
  std::vector<ModelParameters> points;

  // quillane-sim merge: the state files of the shards, and a file that names more, one a line
  // ("-": standard input).
  std::vector<std::string> states;
  std::optional<std::string> statesFrom;

  // quillane and quillane-lab. -platform and -display are Qt's own options: they are checked
  // here and left on the command line for Qt.
  std::optional<std::string> screenshot;  // run one experiment, save the window, quit
  bool lecture = false;                   // quillane: the lecture view instead of the window
  std::optional<std::string> platform;
  std::optional<std::string> display;
};

// The options of `program` read from `args` (without the program's name, nor its command), each
// value checked on its own; the error is one line naming what is not understood.
// Options read on top of `start` take the place of its values (--set of its parameter's).
Result<CommandLine> ReadOptions(Program program, const std::vector<std::string_view>& args,
                                CommandLine start = {});

// Reads one option of `program`, named as on the command line, with its value: how a form checks
// a field as the command line would check it.
Result<> ReadOption(Program program, std::string_view name, std::string_view value,
                    CommandLine& line);

// The "Options:" part of the program's --help: one entry per option of the table, its help
// beside it or, when the option is too long, on the lines below.
std::string OptionsText(Program program);

// The options of quillane-sim that only a batch takes, "--threads, --csv ... and --state".
std::string NeedRunsList();
// The options a batch takes beside --runs, as a sentence of --help.
std::string BatchOptionsSentence();
// The words of `text` in lines of at most `width` characters, each ended by a newline.
std::string Wrapped(std::string_view text, std::size_t width);

// The command line as a POSIX shell reads it back: words with characters the shell treats
// specially are put in single quotes.
std::string CommandText(std::string_view program, const std::vector<std::string_view>& args);

}  // namespace quillane
