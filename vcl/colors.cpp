/*
 * Splits a TColor into an opaque QColor, ignoring its top byte.
 */
#include "vcl/colors.h"

namespace vcl {

QColor ToQColor(TColor color) {
  return QColor(static_cast<int>(color & 0xFFu), static_cast<int>((color >> 8) & 0xFFu),
                static_cast<int>((color >> 16) & 0xFFu));
}

}  // namespace vcl
