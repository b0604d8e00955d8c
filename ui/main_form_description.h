#pragma once

#include "vcl/form_description.h"

namespace quillane::ui {

// The main window and its seventeen controls, in the order they are created.
const vcl::TFormDescription& MainFormDescription();

}  // namespace quillane::ui
