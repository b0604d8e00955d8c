#include "cli/window_options.h"

namespace quillane {

std::string WindowUsage() {
  return "Usage: quillane [--lecture] [--screenshot FILE] [-platform NAME] [-display NAME]\n"
         "Opens the window of the Quillane simulation of illusory correlation. \"Start\" runs\n"
         "one experiment and animates it, \"fast\" (ticked at start) leaves out the pauses of\n"
         "the animation, and \"End\" closes the window. Each run's seed is printed on stderr as\n"
         "'seed: N'; quillane-sim --seed N prints the same ten log lines. The window needs a\n"
         "display: without one, quillane-sim runs the experiments headless, and\n"
         "xvfb-run quillane opens the window on a virtual X display.\n"
         "\n"
         "Options:\n"
         "  --lecture          show one run step by step for teaching, scaled to the window\n"
         "                     (Space plays or pauses, Right steps, R replays, N new seed)\n"
         "  --screenshot FILE  run one experiment, write a PNG picture of the window to FILE\n"
         "                     and quit; with -platform offscreen no display is needed; with\n"
         "                     --lecture, the lecture view at the run's results, over the\n"
         "                     whole screen\n"
         "  -platform NAME     the Qt platform to show the window on: xcb, wayland or\n"
         "                     offscreen (default: $QT_QPA_PLATFORM, else the desktop's)\n"
         "  -display NAME      the X display to open instead of $DISPLAY\n"
         "  --help             this text\n"
         "  --version          the program's name and version\n";
}

namespace {

// Reads the option at args[i], moving i past its value; returns the reason it is not understood.
std::string ReadOption(const std::vector<std::string_view>& args, std::size_t& i,
                       WindowOptions& o) {
  const std::string_view arg = args[i];
  if (arg == "--help" || arg == "-h") {
    o.help = true;
    return {};
  }
  if (arg == "--version") {
    o.version = true;
    return {};
  }
  if (arg == "--lecture") {
    o.lecture = true;
    return {};
  }
  std::optional<std::string>* valued = nullptr;
  if (arg == "--screenshot") valued = &o.screenshot;
  if (arg == "-platform" || arg == "--platform") valued = &o.platform;
  if (arg == "-display" || arg == "--display") valued = &o.display;
  if (valued == nullptr) return "unknown option '" + std::string(arg) + "'";
  if (i + 1 >= args.size() || args[i + 1].empty()) return std::string(arg) + " needs a value";
  *valued = std::string(args[++i]);
  return {};
}

}  // namespace

ParsedWindowOptions ParseWindowOptions(const std::vector<std::string_view>& args) {
  ParsedWindowOptions parsed;
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string error = ReadOption(args, i, parsed.options);
    if (!error.empty()) return {{}, std::move(error)};
  }
  return parsed;
}

}  // namespace quillane
