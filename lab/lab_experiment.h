#pragma once

#include <QString>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "base/result.h"
#include "cli/command_line.h"

class QMainWindow;

// The lab's form as an experiment file (the files quillane-sim --experiment runs), and as the
// settings the lab remembers from one session to the next.
namespace quillane {

class LabForm;

// Fills the form from the options: every parameter, runs, seed, threads and the sweeps with
// their links (ranges where the values are one, lists otherwise).
Result<> FillForm(LabForm& form, const CommandLine& options);

// The batch of an experiment file as the form takes it; the error is the file's, with its line,
// or says that the file asks for a fit.
Result<CommandLine> ReadLabExperiment(const std::string& path);

// Opens the experiment file into the form; the error is ReadLabExperiment's.
Result<> OpenExperiment(LabForm& form, const std::string& path);

// Writes the form as an experiment file, whole or not at all. Without a seed in the form,
// `lastSeed` (the seed of the batch shown) is written, so that the file reproduces it.
Result<> SaveExperiment(const LabForm& form, std::optional<std::uint64_t> lastSeed,
                        const std::string& path);

// The form's settings kept in, and restored from, the application's QSettings (the form as a
// command line, under "lab/arguments"); settings that no longer read are left alone.
void RememberForm(const LabForm& form);
void RestoreForm(LabForm& form);

// Adds the File menu, "Open experiment…" and "Save experiment…", to the window; `lastSeed` gives
// the seed of the batch shown.
void AddExperimentMenu(QMainWindow& window, LabForm& form,
                       std::function<std::optional<std::uint64_t>()> lastSeed);

}  // namespace quillane
