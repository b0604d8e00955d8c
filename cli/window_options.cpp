/*
 * Holds the help texts of the two window programs and reads the command line of either through the
 * shared ReadOptions. The program is passed in as an argument, so both take the same path and meet
 * the same rule about options that depend on each other.
 */
#include "cli/window_options.h"

namespace quillane {

// The usage lines and the prose are fixed text, so a new option needs an edit here only if they
// should mention it; the list at the end comes from OptionsText.
std::string WindowUsage() {
  return "Usage: quillane [--lecture [--seed N]] [--screenshot FILE] [-platform NAME]\n"
         "                [-display NAME]\n"
         "Opens the window of the Quillane simulation of illusory correlation. \"Start\" runs\n"
         "one experiment and animates it, \"fast\" (ticked at start) leaves out the pauses of\n"
         "the animation, and \"End\" closes the window. Each run's seed is printed on stderr as\n"
         "'seed: N'; quillane-sim --seed N prints the same ten log lines. The window needs a\n"
         "display: without one, quillane-sim runs the experiments headless, and\n"
         "xvfb-run quillane opens the window on a virtual X display.\n"
         "With --lecture, --seed N shows the run of seed N, and the step of many perceivers\n"
         "the runs of seeds N to N+999 (without it, a seed from the clock).\n"
         "\n" +
         OptionsText(Program::Window);
}

// The usage lines differ from the window's in taking an experiment file by position, which the
// prose explains because the option list covers options.
std::string LabUsage() {
  return "Usage: quillane-lab [FILE.toml] [-platform NAME] [-display NAME]\n"
         "Opens the Quillane Lab: a window that runs batches of the simulation of illusory\n"
         "correlation, by any of its accounts, and sweeps of one or two of its parameters,\n"
         "on worker threads while their charts fill in: the distribution of z of group A\n"
         "and cued recall for a batch, each measure against the swept parameter for a\n"
         "sweep of one, a colour map for a sweep of two. Its summary, per-run CSV and\n"
         "per-point CSV are those of quillane-sim for the same seed and parameters; the\n"
         "charts are those of quillane-sim --plot. \"Load class...\" sets a class's answers\n"
         "on the charts; the Fit page fits the model to data and compares the accounts.\n"
         "\"Watch run ...\" opens the animated window of quillane so that its next \"Start\"\n"
         "replays a run of the batch; \"Lecture view ...\" shows that run step by step in\n"
         "the lecture view. FILE.toml, an experiment file, opens in the form, or a fit's\n"
         "on the Fit page. The window needs a display: xvfb-run quillane-lab opens it on a\n"
         "virtual X display.\n"
         "\n" +
         OptionsText(Program::Lab);
}

Result<WindowOptions> ParseWindowOptions(Program program,
                                         const std::vector<std::string_view>& args) {
  // A failed read passes through unchanged, as the seed rule looks inside only when there are
  // options. "--seed 5" alone is refused, while "--lecture --seed 5" is accepted in either order.
  Result<WindowOptions> options = ReadOptions(program, args);
  // The window runs its experiments from seeds of its own: only the lecture view takes one.
  if (options && options->seed && !options->lecture) return UsageError("--seed needs --lecture");
  return options;
}

}  // namespace quillane
