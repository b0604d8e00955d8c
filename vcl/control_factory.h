#pragma once

#include <QWidget>
#include <memory>

#include "vcl/control.h"
#include "vcl/form_description.h"
#include "vcl/surface.h"

namespace vcl {

// What a control takes from its form: the font and colour of a graphic control that has none
// of its own, and the folder of the pictures.
struct TFormLook {
  TFontDescription Font;
  TColor Color;
  const char* Pictures;
};

// The control of a description. A graphic control lives in `surface` (it must be a child of the
// form itself); any other control becomes a widget of `parent`.
std::unique_ptr<TControl> CreateControl(const TControlDescription& description, QWidget* parent,
                                        TSurface& surface, const TFormLook& form);

}  // namespace vcl
