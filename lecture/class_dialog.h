#pragma once

#include <functional>
#include <string>

#include "base/result.h"

class QWidget;

namespace quillane::lecture {

// Asks for a file of a class's answers (a row per student, in the fit's data format) and hands it
// to `load`; a file `load` refuses is shown in a message box with its reason. Nothing when the
// dialog is closed without a file.
void ChooseClassFile(QWidget& parent, const std::function<Result<>(const std::string&)>& load);

}  // namespace quillane::lecture
