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

class FitPage;
class LabForm;

// The page of the lab an experiment file opens on.
enum class LabPage { Batch, Fit };

// Fills the form from the options: every parameter, runs, seed, threads and the sweeps with
// their links (ranges where the values are one, lists otherwise).
Result<> FillForm(LabForm& form, const CommandLine& options);

// The batch or the fit of an experiment file, checked as quillane-sim checks it; the error is
// the file's, with its line.
Result<CommandLine> ReadLabExperiment(const std::string& path);

// Fills the form with a batch, or the Fit page with a fit, read by ReadLabExperiment; says which.
Result<LabPage> ShowExperiment(LabForm& form, FitPage& fit, const CommandLine& experiment);

// Opens the experiment file into the form or the Fit page; the error is ReadLabExperiment's or
// ShowExperiment's, and then neither page is changed.
Result<LabPage> OpenExperiment(LabForm& form, FitPage& fit, const std::string& path);

// Writes the form as an experiment file, whole or not at all. Without a seed in the form,
// `lastSeed` (the seed of the batch shown) is written, so that the file reproduces it.
Result<> SaveExperiment(const LabForm& form, std::optional<std::uint64_t> lastSeed,
                        const std::string& path);

// The form's settings kept in, and restored from, the application's QSettings (the form as a
// command line, under "lab/arguments"); settings that no longer read are left alone.
void RememberForm(const LabForm& form);
void RestoreForm(LabForm& form);

// Adds the File menu, "Open experiment…" and "Save experiment…", to the window: they call `open`
// and `save` with the file chosen, and show their error in a message box.
void AddExperimentMenu(QMainWindow& window, std::function<Result<>(const std::string&)> open,
                       std::function<Result<>(const std::string&)> save);

}  // namespace quillane
