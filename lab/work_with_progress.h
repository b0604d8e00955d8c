#pragma once

#include <QString>
#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

#include "base/result.h"

class QMainWindow;

namespace quillane {

// Work that counts its steps up to a total and stops when asked.
using CountedWork =
    std::function<Result<>(const std::atomic<bool>& stop, std::atomic<std::uint64_t>& done)>;

struct WorkEnd {
  Result<> result;
  bool cancelled = false;  // stopped by the user before it ended
};

// Runs the work on a thread of its own while the window's events go on, with a progress dialog
// (after half a second) whose Cancel stops it. The window's widgets are disabled meanwhile, so
// that nothing it reads changes under it.
WorkEnd RunWithProgress(QMainWindow* window, const QString& title, const QString& label,
                        std::uint64_t total, const CountedWork& work);

}  // namespace quillane
