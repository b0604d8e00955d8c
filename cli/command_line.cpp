/*
 * Reads command lines and writes help texts from one option table, so both follow the same
 * entries. ReadOptions walks the arguments and hands each to ReadOne, which takes it as a file
 * name or looks it up with FindOption and lets the entry read its value into the CommandLine. The
 * first error ends the reading.
 */
#include "cli/command_line.h"

#include "base/shown_text.h"
#include "cli/option_table.h"

namespace quillane {
namespace {

// Help starts in this column, and its further lines too.
int HelpColumn(Program program) {
  return program == Program::Window || program == Program::Lab ? 21 : 20;
}

// "merge: " before the errors of a command of quillane-sim.
std::string CommandPrefix(Program program) {
  switch (program) {
    case Program::Merge:
      return "merge: ";
    case Program::Fit:
      return "fit: ";
    case Program::Recover:
      return "recover: ";
    case Program::Compare:
      return "compare: ";
    case Program::Calibrate:
      return "calibrate: ";
    default:
      return "";
  }
}

// An entry counts only if its mask has the program's bit, so an option of one command is unknown
// to another. The alias is compared only when there is one; otherwise an empty argument would
// match any entry without an alias.
const OptionSpec* FindOption(Program program, std::string_view arg) {
  for (const OptionSpec& o : OptionTable())
    if ((o.programs & ProgramBit(program)) &&
        (arg == o.name || (!o.alias.empty() && arg == o.alias)))
      return &o;
  return nullptr;
}

// "a, b and c".
std::string ListOf(const std::vector<std::string_view>& names) {
  std::string list;
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (i > 0) list += i + 1 == names.size() ? " and " : ", ";
    list += names[i];
  }
  return list;
}

// Reads the argument at `i`. When an option takes a value, `i` is moved onto that value, and the
// caller's own increment then passes both: an option at 0 with its value at 1 leaves the loop at
// 2.
Result<> ReadOne(Program program, const std::vector<std::string_view>& args, std::size_t& i,
                 CommandLine& c) {
  const std::string_view arg = args[i];
  // A lone "-" is a state file here, and a data file for fit and compare below, although it starts
  // like an option.
  if (program == Program::Merge && (!arg.starts_with("-") || arg == "-")) {
    c.states.emplace_back(arg);
    return {};
  }
  if (program == Program::Lab && !arg.starts_with("-")) {
    if (c.experimentFile)
      return UsageError("quillane-lab opens one experiment file, not '" + ShownText(arg) + "' too");
    c.experimentFile = std::string(arg);
    return {};
  }
  if ((program == Program::Fit || program == Program::Compare) &&
      (!arg.starts_with("-") || arg == "-")) {
    if (c.data)
      return UsageError(std::string(program == Program::Fit ? "fit" : "compare") +
                        " takes one data file, not '" + ShownText(arg) + "' too");
    c.data = std::string(arg);
    return {};
  }
  const OptionSpec* option = FindOption(program, arg);
  if (!option)
    return UsageError(CommandPrefix(program) + "unknown option '" + ShownText(arg) + "'");
  if (option->flag) {
    c.*(option->flag) = true;
    return {};
  }
  if (i + 1 >= args.size()) return UsageError(std::string(arg) + " needs a value");
  // The next argument is the value whatever it looks like, so a negative number or a word starting
  // with a dash can be given.
  const std::string_view value = args[++i];
  // For Sim an empty value goes on to the option's own reader; the other programs refuse it here.
  if (value.empty() && program != Program::Sim)
    return UsageError(std::string(arg) +
                      (program == Program::Merge ? " needs a file name" : " needs a value"));
  return option->read(arg, value, c);
}

}  // namespace

Result<CommandLine> ReadOptions(Program program, const std::vector<std::string_view>& args,
                                CommandLine start) {
  // Options overwrite what `start` holds, while state files are added after those already in it.
  CommandLine c = std::move(start);
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (program == Program::Merge && args[i] == "--") {  // the rest are state files, even "-x"
      c.states.insert(c.states.end(), args.begin() + static_cast<std::ptrdiff_t>(i) + 1,
                      args.end());
      break;
    }
    if (Result<> read = ReadOne(program, args, i, c); !read)
      return std::unexpected(std::move(read.error()));
  }
  return c;
}

// Puts the pair through ReadOne as a command line of two words. A flag is set whatever `value`
// says, as it never looks at the second word.
Result<> ReadOption(Program program, std::string_view name, std::string_view value,
                    CommandLine& line) {
  const std::vector<std::string_view> args = {name, value};
  std::size_t i = 0;
  return ReadOne(program, args, i, line);
}

std::string OptionsText(Program program) {
  const std::size_t column = static_cast<std::size_t>(HelpColumn(program));
  const std::string indent(column, ' ');
  std::string text = "Options:\n";
  for (const OptionSpec& o : OptionTable()) {
    if (!(o.programs & ProgramBit(program))) continue;
    std::string head = "  ";
    head.append(o.name);
    if (!o.value.empty()) head.append(" ").append(o.value);
    // Help goes beside the option only if two spaces remain between them: in column 20 a head of
    // 18 characters fits, one of 19 puts its help on the next line.
    if (head.size() + 2 <= column)
      text += head + std::string(column - head.size(), ' ');
    else
      text += head + "\n" + indent;
    // Runs at least once, so an option with empty help still ends its line.
    for (std::size_t start = 0;;) {
      const std::size_t end = o.help.find('\n', start);
      text += o.help.substr(start, end - start) + "\n";
      if (end == std::string::npos) break;
      text += indent;
      start = end + 1;
    }
  }
  return text;
}

std::string NeedRunsList() {
  std::vector<std::string_view> names;
  for (const OptionSpec& o : OptionTable())
    if (o.needsRuns && (o.programs & InSim)) names.push_back(o.name);
  return ListOf(names);
}

std::string Wrapped(std::string_view text, std::size_t width) {
  std::string out, line;
  std::size_t start = 0;
  while (start < text.size()) {
    // For the last word find gives npos, which min cuts to the text's end; `start` then lies past
    // the end and the loop stops.
    const std::size_t end = std::min(text.find(' ', start), text.size());
    const std::string_view word = text.substr(start, end - start);
    // The 1 is the space before the word: at width 10, words of 4 and 5 letters share a line (4 +
    // 1 + 5 = 10). A word longer than the width is not broken and gets a line of its own.
    if (!line.empty() && line.size() + 1 + word.size() > width) {
      out.append(line).push_back('\n');
      line.clear();
    }
    if (!line.empty()) line.push_back(' ');
    line.append(word);
    start = end + 1;
  }
  return out.append(line).append("\n");
}

std::string BatchOptionsSentence() {
  std::vector<std::string_view> names;
  for (const OptionSpec& o : OptionTable())
    if (o.batchOption) names.push_back(o.name);
  return Wrapped("The batch options are " + ListOf(names) + ".", 80);
}

std::string CommandText(std::string_view program, const std::vector<std::string_view>& args) {
  std::string text(program);
  for (const std::string_view arg : args) {
    text += ' ';
    // An empty argument is quoted too, as '' is the only way it survives the shell. The characters
    // listed need no quoting.
    const bool plain = !arg.empty() && arg.find_first_not_of(
                                           "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"
                                           "0123456789_-+=:,./@%") == std::string_view::npos;
    if (plain) {
      text += arg;
      continue;
    }
    text += '\'';
    // Nothing can be escaped inside single quotes, so a quote closes them, adds an escaped quote
    // and opens them again: it's becomes 'it'\''s'.
    for (const char c : arg) text += c == '\'' ? std::string("'\\''") : std::string(1, c);
    text += '\'';
  }
  return text;
}

}  // namespace quillane
