/*
 * Finds out whether a window can be shown and explains on stderr when it cannot. DisplayReady
 * judges by the options and the environment before Qt starts; PlatformFailureGuard covers failures
 * that only Qt can discover, through a message handler. The handler and the guard share `held` and
 * `passOn`, so only one guard may live at a time: a second would make the handler pass messages on
 * to itself.
 */
#include "cli/display_check.h"

#include <QString>
#include <QtGlobal>
#include <cstdio>
#include <cstdlib>
#include <ranges>
#include <vector>

#include "cli/exit_status.h"

namespace quillane {
namespace {

std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

// Keeps its own copy of the category, since a message's context only points to it during the
// handler's call.
struct HeldMessage {
  QtMsgType type;
  std::string category;
  QString text;
};

QtMessageHandler passOn = nullptr;
std::vector<HeldMessage> held;

bool AboutThePlatform(const QMessageLogContext& context) {
  return context.category != nullptr && std::string_view(context.category).starts_with("qt.qpa");
}

// A fatal message ends the program here, since Qt aborts once the handler returns from one. The
// first message held is given as the reason, or the first line of the fatal text when none is.
// _Exit runs no destructors or exit handlers.
void HoldPlatformMessages(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  if (type == QtFatalMsg) {
    const QString reason = held.empty() ? text.section(u'\n', 0, 0) : held.front().text;
    std::fputs(NoDisplayMessage(reason.toStdString()).c_str(), stderr);
    std::_Exit(ExitFailure);
  }
  if (AboutThePlatform(context))
    held.push_back({type, context.category, text});
  else if (passOn)
    passOn(type, context, text);
}

}  // namespace

// An option that is given wins over the environment even when its value is empty.
DisplaySetting DisplayFromEnvironment(const WindowOptions& options) {
  return {options.platform.value_or(Environment("QT_QPA_PLATFORM")),
          options.display.value_or(Environment("DISPLAY")), Environment("WAYLAND_DISPLAY")};
}

std::string WhyNoDisplay(const DisplaySetting& setting) {
  if (setting.platform.empty()) {
    if (!setting.x11Display.empty() || !setting.waylandDisplay.empty()) return {};
    return "no display is set (DISPLAY and WAYLAND_DISPLAY are empty)";
  }
  // A list such as "wayland;xcb" names platforms to try in turn; a name may carry options
  // after a colon.
  for (const auto part : setting.platform | std::views::split(';')) {
    const std::string_view entry(part.begin(), part.end());
    const std::string_view name = entry.substr(0, entry.find(':'));
    if (name.empty()) continue;
    // One entry that may work is enough: with DISPLAY empty, "xcb;wayland" passes over xcb and
    // returns at wayland.
    if (name != "xcb" || !setting.x11Display.empty()) return {};
  }
  return "the platform '" + setting.platform + "' needs an X display and DISPLAY is empty";
}

std::string NoDisplayMessage(std::string_view reason) {
  const std::string& name = ProgramName();
  return name + ": cannot show the window: " + std::string(reason) +
         "; run the experiment without a window with quillane-sim, or open the window on a "
         "virtual display with xvfb-run " +
         name + "\n";
}

bool DisplayReady(const WindowOptions& options) {
  const std::string noDisplay = WhyNoDisplay(DisplayFromEnvironment(options));
  if (noDisplay.empty()) return true;
  std::fputs(NoDisplayMessage(noDisplay).c_str(), stderr);
  return false;
}

PlatformFailureGuard::PlatformFailureGuard() {
  held.clear();
  passOn = qInstallMessageHandler(HoldPlatformMessages);
}

PlatformFailureGuard::~PlatformFailureGuard() {
  // The earlier handler is put back first, so nothing is added to `held` while the loop walks it.
  qInstallMessageHandler(passOn);
  for (const HeldMessage& message : held)
    if (passOn)
      passOn(message.type, QMessageLogContext(nullptr, 0, nullptr, message.category.c_str()),
             message.text);
  held.clear();
}

}  // namespace quillane
