#pragma once

#include <QWidget>
#include <optional>

#include "vcl/form_description.h"

namespace vcl {

// The font of a description on a widget, its colour as the colour of the widget's texts. A
// widget given no font keeps its parent's.
void ApplyFont(QWidget& widget, const std::optional<TFontDescription>& font);

// An opaque background of the given colour. A widget given no colour keeps its parent's, and
// the widget's own background where it has one (edits, buttons).
void ApplyColor(QWidget& widget, const std::optional<TColor>& color);

}  // namespace vcl
