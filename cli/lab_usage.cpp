/*
 * Returns the help of quillane-lab as one string literal. Its options are typed out here, unlike
 * those of FitUsage and CompareUsage, which come from OptionsText. They match the entries marked
 * InLab in the option table: -platform, -display, --help and --version. Whoever adds an option for
 * the lab there, or rewords one, must change this text by hand too, and keep its columns aligned.
 */
#include "cli/lab_usage.h"

namespace quillane {

std::string LabUsage() {
  return "Usage: quillane-lab [-platform NAME] [-display NAME]\n"
         "Opens the Quillane Lab: a window that runs batches of the simulation of illusory\n"
         "correlation, and sweeps of one or two of its parameters, on worker threads while\n"
         "their charts fill in: the distribution of z of group A and cued recall for a batch,\n"
         "each measure against the swept parameter for a sweep of one, a colour map for a\n"
         "sweep of two. Its summary, per-run CSV and per-point CSV are those of quillane-sim\n"
         "for the same seed and parameters; the charts are those of quillane-sim --plot.\n"
         "\"Watch run ...\" opens the animated window of quillane so that its next \"Start\"\n"
         "replays a run of the batch. The window needs a display: xvfb-run quillane-lab opens\n"
         "it on a virtual X display.\n"
         "\n"
         "Options:\n"
         "  -platform NAME     the Qt platform to show the window on: xcb, wayland or\n"
         "                     offscreen (default: $QT_QPA_PLATFORM, else the desktop's)\n"
         "  -display NAME      the X display to open instead of $DISPLAY\n"
         "  --help             this text\n"
         "  --version          the program's name and version\n";
}

}  // namespace quillane
