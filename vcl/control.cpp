/*
 * Wraps an existing widget, which must not be null, and places it at its described bounds.
 */
#include "vcl/control.h"

#include <QWidget>

#include "vcl/form_description.h"

namespace vcl {

TWinControl::TWinControl(const TControlDescription& description, QWidget* widget)
    : TControl(description.Name, description.Bounds),
      widget_(widget),
      tabOrder_(description.TabOrder) {
  widget_->setGeometry(description.Bounds);
}

}  // namespace vcl
