#pragma once

#include <string>
#include <string_view>

#include "cli/window_options.h"

namespace quillane {

// Where the window would be shown: the Qt platform asked for (-platform, else
// $QT_QPA_PLATFORM; empty for the default) and the displays named (-display, else $DISPLAY;
// $WAYLAND_DISPLAY).
struct DisplaySetting {
  std::string platform;
  std::string x11Display;
  std::string waylandDisplay;
};

DisplaySetting DisplayFromEnvironment(const WindowOptions& options);

// Why the window surely has nowhere to show, or empty when it may have: every platform asked
// for is X11 and no X display is named, or none is asked for and no display of either kind is
// named. Other platforms (wayland, offscreen, vnc) are left for Qt to open.
std::string WhyNoDisplay(const DisplaySetting& setting);

// The one line that says the window of the program cannot be shown, why, and how to run without
// a display.
std::string NoDisplayMessage(std::string_view reason);

// False, with NoDisplayMessage on stderr, when the window surely has nowhere to show.
bool DisplayReady(const WindowOptions& options);

// While it lives, Qt failing to open its platform, which would abort the program, ends it with
// NoDisplayMessage on stderr and status 1 instead. Qt's messages about the platform are held
// back meanwhile, and passed on if the platform opens.
class PlatformFailureGuard {
 public:
  PlatformFailureGuard();
  ~PlatformFailureGuard();
  PlatformFailureGuard(const PlatformFailureGuard&) = delete;
  PlatformFailureGuard& operator=(const PlatformFailureGuard&) = delete;
};

}  // namespace quillane
