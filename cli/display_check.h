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

// From now on Qt's note that XDG_RUNTIME_DIR is not set (as it is not outside a desktop session,
// under su or in a container) is left out: Qt goes on with a folder of its own, and the note
// means nothing to the user. Every other message goes out as before.
void DropRuntimeDirectoryNote();

// While it lives, Qt failing to open its platform, which would abort the program, ends it with
// NoDisplayMessage on stderr and status 1 instead. Qt's messages, all about the platform then, are
// held back meanwhile, and passed on if the platform opens.
class PlatformFailureGuard {
 public:
  PlatformFailureGuard();
  ~PlatformFailureGuard();
  PlatformFailureGuard(const PlatformFailureGuard&) = delete;
  PlatformFailureGuard& operator=(const PlatformFailureGuard&) = delete;
  // Once the application is made: false, after NoDisplayMessage on stderr, when its platform
  // opened without a screen (linuxfb without a frame buffer), where the first window would
  // abort the program. The platform's messages are dropped then.
  bool HasScreen();
};

}  // namespace quillane
