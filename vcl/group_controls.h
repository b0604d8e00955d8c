#pragma once

#include "vcl/control.h"
#include "vcl/form_description.h"

namespace vcl {

// A container with an opaque background and raised bevels; its children are cut off at its
// edges.
class TPanel : public TWinControl {
 public:
  TPanel(const TControlDescription& description, QWidget* parent);
};

// A captioned group of radio buttons, one per item, with one of them selected.
class TRadioGroup : public TWinControl {
 public:
  TRadioGroup(const TControlDescription& description, QWidget* parent);
};

}  // namespace vcl
