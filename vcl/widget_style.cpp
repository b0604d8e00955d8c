/*
 * Applies a description's optional font and colour to a widget, leaving it untouched where none is
 * given. Each function edits a copy of the current palette, so they can be called in either order.
 */
#include "vcl/widget_style.h"

#include <QPalette>

#include "vcl/font_substitutes.h"

namespace vcl {

void ApplyFont(QWidget& widget, const std::optional<TFontDescription>& font) {
  if (!font) return;
  widget.setFont(MakeControlFont(font->Name, font->Height, font->Bold));
  QPalette palette = widget.palette();
  const QColor color = ToQColor(font->Color);
  for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text})
    palette.setColor(role, color);
  widget.setPalette(palette);
}

void ApplyColor(QWidget& widget, const std::optional<TColor>& color) {
  if (!color) return;
  QPalette palette = widget.palette();
  palette.setColor(QPalette::Window, ToQColor(*color));
  widget.setPalette(palette);
  // Without this, a plain child widget would not paint its Window colour and its parent would show
  // through.
  widget.setAutoFillBackground(true);
}

}  // namespace vcl
